/*
 * Checks the Base64 codec and the JSON request bodies of core::util against literal expected
 * values. A body built by one of the jsonBody functions goes through sent(), which encodes it,
 * decodes the result and parses it again, so a comparison covers the whole way to the service.
 * Where the order of members matters, jsonText() is compared with a literal string instead. The
 * tests share no state and can run in any order.
 */
#include "core/util/bodies.h"

#include <gtest/gtest.h>

namespace {

namespace util = core::util;
using platform::Json;

// The parse runs with exceptions off, so malformed text yields a discarded value and the caller's
// comparison fails instead of the test being thrown out of. EXPECT_TRUE does not stop the function
// either: after a failed decode, whatever text holds is still parsed.
Json decoded(const std::string& base64) {
    std::string text;
    EXPECT_TRUE(util::base64Decode(base64, text)) << base64;
    return Json::parse(text, nullptr, false);
}

// The body as the service receives it: Base64 → JSON.
Json sent(const util::OrderedJson& body) { return decoded(util::encoded(body)); }

// Input lengths cover each remainder of division by three: one byte over gives two characters and
// "==", two bytes over give three and "=", and none gives no fill. The bytes FB FF split into the
// six-bit values 62, 63 and 60, which gives "+/8=" and so tells the standard alphabet from the
// URL-safe one.
TEST(Base64Test, StandardAlphabetWithFill) {
    const struct { std::string in, out; } cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::base64(c.in), c.out);
        std::string back;
        EXPECT_TRUE(util::base64Decode(c.out, back));
        EXPECT_EQ(back, c.in);
    }
    // 200 bytes encode to 67 groups of four, 268 characters. That is well past the 76 columns at
    // which MIME encoders wrap, so an encoder that inserts line breaks would show here.
    const std::string longText(200, 'x');
    EXPECT_EQ(util::base64(longText).find('\n'), std::string::npos);
}

TEST(Base64Test, DecoderRejectsWhatIsNotBase64) {
    std::string out;
    // In turn: a length that is no multiple of four, a single data character (six bits, less than
    // a byte), fill in the middle of the text, a character outside the alphabet, and data after
    // the fill.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "Zm=v"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(util::base64Decode(bad, out));
    }
}

TEST(BodiesTest, EncodedBodyIsBase64OfCompactJsonInListedOrder) {
    // Comparing text pins both the member order and the absence of spaces, which a comparison of
    // parsed values would not notice.
    EXPECT_EQ(util::jsonText(util::jsonBodyFetch()), R"({"operationType":"fetch","startRow":0,"exportID":"all"})");
    EXPECT_EQ(util::encoded(util::jsonBodyFetch()),
              util::base64(R"({"operationType":"fetch","startRow":0,"exportID":"all"})"));
}

TEST(BodiesTest, ReadBodies) {
    const Json base = {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}};
    // Works on a copy, so base stays the same for the next case. update() replaces or adds whole
    // top-level members and does not merge nested ones, so each case has to spell out its full
    // "data" object.
    const auto with = [&](Json extra) {
        Json b = base;
        b.update(extra);
        return b;
    };
    // The id cases come in pairs because JSON equality tells "65" from 65: the builder must pass
    // the argument's type through. A null argument, as in "usuario missing", must drop the member
    // and not send it as null.
    const struct {
        const char* name;
        util::OrderedJson body;
        Json expected;
    } cases[] = {
        {"fetch", util::jsonBodyFetch(), base},
        {"perfil", util::jsonBodyFetchPerfil(), with({{"sortBy", {"cod_perfil"}}})},
        {"periodo", util::jsonBodyFetchPeriodo(), base},
        {"pagos", util::jsonBodyFetchPagos(), with({{"sortBy", {"-fec_pago"}}})},
        {"notas", util::jsonBodyFetchNotas(), with({{"sortBy", {"-fec_matricula"}}})},
        {"materias", util::jsonBodyFetchMateriasMatricula(), with({{"sortBy", {"-ind_obligatoria", "num_nivel"}}})},
        {"matricula", util::jsonBodyFetchMatricula("65"), with({{"data", {{"estado", true}, {"id_tercero", "65"}}}})},
        {"matricula numeric", util::jsonBodyFetchMatricula(65), with({{"data", {{"estado", true}, {"id_tercero", 65}}}})},
        {"semaforo", util::jsonBodyFetchSemaforo(3), with({{"data", {{"ind_color", 3}}}})},
        {"tercero programa", util::jsonBodyTerceroPrograma("65", "2024-1"),
         with({{"data", {{"cod_periodo", "2024-1"}, {"id_tercero", "65"}, {"estado", true}}}})},
        {"docente programa", util::jsonBodyDocentePrograma("1020", "2024-1"),
         with({{"data", {{"estado", true}, {"num_identificacion", "1020"}, {"cod_periodo", "2024-1"}}}})},
        {"grupo default sort", util::jsonBodyNotGrupo(44), with({{"data", {{"id_grupo", 44}}}, {"sortBy", {"num_nota"}}})},
        {"grupo sorted", util::jsonBodyNotGrupo(44, "nom_largo"),
         with({{"data", {{"id_grupo", 44}}}, {"sortBy", {"nom_largo"}}})},
        {"usuario", util::jsonBodyUsuario("65"), with({{"data", {{"id_tercero", "65"}, {"estado", true}}}})},
        {"usuario missing", util::jsonBodyUsuario(nullptr), with({{"data", {{"estado", true}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sent(c.body), c.expected);
    }
}

TEST(BodiesTest, LoginBodyLeavesMissingArgumentsOut) {
    // Without arguments, userName, password and imei must be absent, not empty, while the fixed
    // members are still sent. Objects are compared whole, so one extra member fails the test.
    EXPECT_EQ(sent(util::jsonBodyLogin()),
              (Json{{"auth", "1"}, {"notClose", false}, {"codIdioma", "es"}, {"release", false}}));
    EXPECT_EQ(sent(util::jsonBodyLogin("ana", "s3cr3t", "dev-1")),
              (Json{{"auth", "1"}, {"notClose", false}, {"userName", "ana"}, {"password", "s3cr3t"},
                    {"codIdioma", "es"}, {"release", false}, {"imei", "dev-1"}}));
}

TEST(BodiesTest, UpdateBodiesKeepTheServiceFixedOldValues) {
    EXPECT_EQ(sent(util::jsonBodyPerfil("1")),
              (Json{{"operationType", "update"},
                    {"data", {{"emp_perfil", 1}, {"cod_perfil", "1"}, {"ind_defecto", true}}},
                    {"oldValues",
                     {{"cod_perfil", "3"}, {"nom_perfil", "Docente"}, {"emp_perfil", 1}, {"id_tercero", 65},
                      {"ind_defecto", false}, {"ind_activo", true}, {"act_inicial", "basf21"}}}}));
    // The argument must reach "data" alone: asking for "7" or for "1" leaves cod_perfil "3" in
    // oldValues.
    EXPECT_EQ(sent(util::jsonBodyPerfil("7"))["oldValues"], sent(util::jsonBodyPerfil("1"))["oldValues"]);

    // The person id goes into both objects, but the period appears just in oldValues, with
    // ind_defecto going from false to true.
    EXPECT_EQ(sent(util::jsonBodyPeriodo("65", "2024-2")),
              (Json{{"operationType", "update"},
                    {"dataSource", "BASF10_SRCTERPERIODODATASOURCE"},
                    {"data", {{"id_tercero", "65"}, {"ind_defecto", true}}},
                    {"oldValues",
                     {{"num_criteria", 1}, {"id_tercero", "65"}, {"cod_periodo", "2024-2"}, {"ind_defecto", false},
                      {"ind_activo", true}}}}));
}

TEST(BodiesTest, GradeBodyCarriesArgumentsWithTheirTypes) {
    // Distinct argument values show where each one lands. 65, 901 and 4.5 appear in both objects,
    // 44 and 2 in oldValues alone, and "bien" in data alone. The 1 becomes num_fallas in data,
    // while oldValues keeps a fixed 0 under the same name.
    EXPECT_EQ(sent(util::jsonBodyIngNota(65, 901, 4.5, 44, 2, 1, "bien")),
              (Json{{"operationType", "update"},
                    {"data",
                     {{"id_tercero", 65}, {"id_alum_programa", 901}, {"val_nota", 4.5}, {"num_fallas", 1},
                      {"obs_nota", "bien"}}},
                    {"oldValues",
                     {{"num_criteria", 1}, {"id_tercero", 65}, {"id_alum_programa", 901},
                      {"num_identificacion", ""}, {"nom_largo", ""}, {"cod_alumno", ""}, {"id_grupo", 44},
                      {"num_nota", 2}, {"num_fallas", 0}, {"num_fallas_x_tard", 0}, {"tot_fallas", 0},
                      {"val_nota", 4.5}, {"est_pago", true}, {"est_sancion", false}, {"est_pag_san", true},
                      {"ind_nsp", false}, {"sqloperator", ""}}}}));
}

TEST(BodiesTest, AttendanceBodyKeepsTheTextAndTheNumberOfItsFixedHours) {
    // The arguments land as id_grupo 44, id_horario 7 and id_alum_programa 901, then the two
    // flags. The null last argument must add no member to either object.
    const Json body = sent(util::jsonBodyAsistencia(44, 7, 901, true, false, nullptr));
    EXPECT_EQ(body, (Json{{"operationType", "update"},
                          {"exportID", "all"},
                          {"data", {{"id_alum_programa", 901}, {"ind_asistencia", true}, {"ind_llegada_tarde", false}}},
                          {"oldValues",
                           {{"num_criteria", 1}, {"id_horario", 7}, {"id_alum_programa", 901}, {"id_grupo", 44},
                            {"fec_inicio", "2015-10-13 00:00:00.0"}, {"hor_inicio", "37200"}, {"hor_fin", 42600},
                            {"not_definitiva", 0}, {"est_pago", true}, {"ind_asistencia", false},
                            {"ind_llegada_tarde", false}, {"ind_habilitado", false}, {"ind_excusa", false},
                            {"tot_fallas", 3}, {"sqloperator", ""}}}}));
    // hor_inicio is text and hor_fin a number, and that difference has to survive encoding. The
    // integer check asks for more than equality does, since 42600 and 42600.0 compare equal as
    // JSON.
    EXPECT_TRUE(body["oldValues"]["hor_inicio"].is_string());
    EXPECT_TRUE(body["oldValues"]["hor_fin"].is_number_integer());
}

// The old value is the opposite of the given one. A null counts as false for that purpose, so the
// old value becomes true, yet "data" must then carry no ind_utilizada at all.
TEST(BodiesTest, TeacherAttendanceSendsTheNegationAsOldValue) {
    const struct { const char* name; Json given; bool old; } cases[] = {
        {"true", true, false}, {"false", false, true}, {"not given", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json body = sent(util::jsonBodyAsisDocente(12, c.given, "ok"));
        EXPECT_EQ(body["oldValues"],
                  (Json{{"num_criteria", 1}, {"id_cro_docente", 12}, {"ind_utilizada", c.old}, {"justificacion", "ok"},
                        {"sqloperator", ""}}));
        EXPECT_EQ(body["data"].contains("ind_utilizada"), !c.given.is_null());
        EXPECT_EQ(body["exportID"], "all");
    }
}

TEST(BodiesTest, EnrollmentBody) {
    // The whole object is compared, so the test also requires that this update has no oldValues
    // and no exportID. num_criteria sits inside "data" here.
    EXPECT_EQ(sent(util::jsonBodyMatricula(5, "ING", "P1", "MAT1", "2024-1", 44, 30, false, true, false, nullptr)),
              (Json{{"operationType", "update"},
                    {"data",
                     {{"num_criteria", 1}, {"id_tem_matricula", 5}, {"cod_unidad", "ING"}, {"cod_pensum", "P1"},
                      {"cod_materia", "MAT1"}, {"cod_periodo", "2024-1"}, {"id_grupo", 44}, {"num_cupo", 30},
                      {"ind_equivalencia", false}, {"ind_cruce", true}, {"ind_mat_temporal", false},
                      {"des_cruce", "OK"}}}}));
}

TEST(BodiesTest, PersonalDataUpdateWrapsTheFormValuesInItsFixedMembersInOrder) {
    // The empty tel_celular checks that a blank form value is sent as "" and not dropped as if it
    // were missing.
    util::OrderedJson now = {{"num_criteria", 1}, {"tel_celular", "3001234567"}};
    util::OrderedJson before = {{"num_criteria", 1}, {"tel_celular", ""}};
    EXPECT_EQ(util::jsonText(util::jsonBodyActualizarTercero(now, before)),
              R"({"dataSource":"BASF15_BASTERCERODATASOURCE","operationType":"update","textMatchStyle":"substring",)"
              R"("componentId":"BASF15_BASTERCEROFORMGRID","data":{"num_criteria":1,"tel_celular":"3001234567"},)"
              R"("oldValues":{"num_criteria":1,"tel_celular":""}})");
}

TEST(BodiesTest, AddBodies) {
    // Three different passwords make a swap of the old, the new and the confirmed one visible.
    EXPECT_EQ(sent(util::jsonBodyAddCambioClave("ana", "a", "b", "c")),
              (Json{{"operationType", "add"},
                    {"data", {{"userNameChange", "ana"}, {"passwordChange", "a"}, {"pwdNew", "b"}, {"pwdNewConfirm", "c"}}}}));
    EXPECT_EQ(sent(util::jsonBodyAddSolicitudClave("ana")),
              (Json{{"operationType", "add"}, {"data", {{"userName", "ana"}}}, {"mobile", true}}));
}

TEST(BodiesTest, TeacherTokenUsesTheIdentityNumberAsUserAndHasNoNameOrEnrollmentKeys) {
    // "1020" must appear twice, as codUsuario and as numIdentificacion, while "65" goes to
    // idTercero. Whole-object equality is what proves that no other keys are present.
    EXPECT_EQ(sent(util::jsonUsuarioDocente("65", "1020", "3", "1", "1", "2024-1")),
              (Json{{"codUsuario", "1020"}, {"numIdentificacion", "1020"}, {"idTercero", "65"}, {"estado", true},
                    {"tiempoAgotado", false}, {"reiniciar", false}, {"prueba", true}, {"codPerfil", "3"},
                    {"empPerfil", "1"}, {"idEmpresa", "1"}, {"mobile", true}, {"codPeriodo", "2024-1"}}));
}

TEST(BodiesTest, InvalidUtf8NeverThrowsWhenEncoding) {
    // The literal is split because a hex escape takes as many digits as follow: "\xffb" would be
    // read as one escape. The byte FF cannot occur in UTF-8, and the JSON library's default dump
    // throws on it, so jsonText() has to serialize with a more lenient error handling.
    const std::string text = util::jsonText(util::jsonBodyLogin(std::string("a\xff" "b")));
    EXPECT_NE(text.find("userName"), std::string::npos);
}

}  // namespace
