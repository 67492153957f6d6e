/*
 * Builds the JSON request bodies and turns them into compact text or Base64. The bodies are
 * OrderedJson, so the order in which members are written here is the order in the text. Small
 * helpers do the composing: object() drops null arguments, fetchWith() extends the common fetch
 * body, and sortBy() lists sort fields. Update bodies pair the new values in data with the
 * previous ones in oldValues. A finished body goes through jsonText(), or through encoded() when
 * Base64 is wanted. No state is kept between calls.
 */
#include "core/util/bodies.h"

#include <initializer_list>
#include <utility>

namespace core::util {

namespace {

// A character's position is its 6-bit value, from A = 0 to / = 63. Both the encoder and the
// decoder index this table, so changing it changes both directions. The results can contain +, /
// and =, which need escaping inside a URL.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using Member = std::pair<const char*, Json>;

// An object of `members` in the order given; a member whose value is null (an
// argument not given) is left out.
OrderedJson object(std::initializer_list<Member> members) {
    // Starting from an explicit object makes a list of nothing but nulls give {} instead of null.
    // Only null is dropped: false, 0 and an empty text are sent.
    OrderedJson out = OrderedJson::object();
    for (const auto& [key, value] : members) {
        if (!value.is_null()) out[key] = value;
    }
    return out;
}

// jsonBodyFetch() with further members.
OrderedJson fetchWith(std::initializer_list<std::pair<const char*, OrderedJson>> members) {
    // The added members follow the three common ones: jsonBodyFetchPagos() gives operationType,
    // startRow, exportID, then sortBy. A key the fetch body already has would be overwritten in
    // its place. The values are OrderedJson, so nested objects keep their order, and nulls are not
    // filtered at this level.
    OrderedJson body = jsonBodyFetch();
    for (const auto& [key, value] : members) body[key] = value;
    return body;
}

// Gives an array even for a single field, in the order listed. A leading minus is part of the text
// sent.
OrderedJson sortBy(std::initializer_list<const char*> fields) {
    OrderedJson list = OrderedJson::array();
    for (const char* f : fields) list.push_back(f);
    return list;
}

}  // namespace

std::string base64(std::string_view bytes) {
    std::string out;
    // The exact padded length, as each started group of three bytes becomes four characters: 4
    // bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size() because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // char may be signed, so each byte goes through uint8_t first; otherwise a byte from 0x80
        // up would be sign-extended and spoil the bits of its neighbours.
        const unsigned n = (unsigned(std::uint8_t(bytes[i])) << 16) | (unsigned(std::uint8_t(bytes[i + 1])) << 8) |
                           unsigned(std::uint8_t(bytes[i + 2]));
        // Takes the 24 bits six at a time from the top: "Man" is 0x4D616E, which gives 19, 22, 5
        // and 46, that is "TWFu".
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 63];
    }
    // One or two bytes can be left over. The missing ones count as zero bits and the group is
    // filled up with '=': "M" gives "TQ==" and "Ma" gives "TWE=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned n = unsigned(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= unsigned(std::uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Returns false for text that is not padded Base64 in this alphabet; line breaks and spaces are
// refused too. out is cleared first but may hold the bytes decoded before the fault, so use it
// only when the result is true. Empty text succeeds with empty output.
bool base64Decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    unsigned n = 0;
    int bits = 0;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // Fill characters only in the last two places.
            if (i + 2 < text.size()) return false;
            ++padding;
            continue;
        }
        // Once a fill character has been seen nothing else may follow, which refuses "TQ=A".
        if (padding > 0) return false;
        const auto pos = kAlphabet.find(c);
        if (pos == std::string_view::npos) return false;
        // n is never cleared. Its old high bits are shifted out harmlessly, since unsigned
        // overflow is defined and at most 12 low bits are still waiting to be read.
        n = (n << 6) | unsigned(pos);
        bits += 6;
        // For "TQ==", T = 19 and Q = 16 make n = 1232 with 12 bits; shifting right by 4 gives 77,
        // "M". The 4 bits left over are dropped whatever their value.
        if (bits >= 8) {
            bits -= 8;
            out += char((n >> bits) & 0xff);
        }
    }
    return true;
}

std::string jsonText(const OrderedJson& body) { return body.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }
std::string jsonText(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string encoded(const OrderedJson& body) { return base64(jsonText(body)); }
std::string encoded(const Json& body) { return base64(jsonText(body)); }

// ---- basic read bodies

OrderedJson jsonBodyFetch() { return object({{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}}); }

OrderedJson jsonBodyFetchPerfil() { return fetchWith({{"sortBy", sortBy({"cod_perfil"})}}); }

// A null argument leaves its member out of the body, so a login without an imei has no imei key at
// all. auth is the text "1", not a number.
OrderedJson jsonBodyLogin(const Json& userName, const Json& password, const Json& imei) {
    return object({{"auth", "1"}, {"notClose", false}, {"userName", userName}, {"password", password},
                   {"codIdioma", "es"}, {"release", false}, {"imei", imei}});
}

// ---- family A

OrderedJson jsonBodyFetchPeriodo() { return jsonBodyFetch(); }
OrderedJson jsonBodyFetchPagos() { return fetchWith({{"sortBy", sortBy({"-fec_pago"})}}); }
OrderedJson jsonBodyFetchNotas() { return fetchWith({{"sortBy", sortBy({"-fec_matricula"})}}); }
// The order of the two fields matters to the body: ind_obligatoria comes first in the array, then
// num_nivel.
OrderedJson jsonBodyFetchMateriasMatricula() { return fetchWith({{"sortBy", sortBy({"-ind_obligatoria", "num_nivel"})}}); }

// A null idTercero removes only that criterion; data is still sent, as {"estado": true}.
OrderedJson jsonBodyFetchMatricula(const Json& idTercero) {
    return fetchWith({{"data", object({{"estado", true}, {"id_tercero", idTercero}})}});
}

// With a null indColor the body carries an empty data object rather than no data.
OrderedJson jsonBodyFetchSemaforo(const Json& indColor) {
    return fetchWith({{"data", object({{"ind_color", indColor}})}});
}

OrderedJson jsonBodyTerceroPrograma(const Json& idTercero, const Json& codPeriodo) {
    return fetchWith({{"data", object({{"cod_periodo", codPeriodo}, {"id_tercero", idTercero}, {"estado", true}})}});
}

// Identifies the person by num_identificacion, where jsonBodyTerceroPrograma() uses id_tercero;
// the two arguments are not interchangeable.
OrderedJson jsonBodyDocentePrograma(const Json& numIdentificacion, const Json& codPeriodo) {
    return fetchWith(
        {{"data", object({{"estado", true}, {"num_identificacion", numIdentificacion}, {"cod_periodo", codPeriodo}})}});
}

OrderedJson jsonBodyNotGrupo(const Json& idGrupo, const Json& sortField) {
    // array() keeps the single field inside an array. sortField must be one field name: an array
    // passed here would end up nested in another array.
    const OrderedJson sort = OrderedJson::array({sortField.is_null() ? OrderedJson("num_nota") : OrderedJson(sortField)});
    return fetchWith({{"data", object({{"id_grupo", idGrupo}})}, {"sortBy", sort}});
}

OrderedJson jsonBodyUsuario(const Json& idTercero) {
    return fetchWith({{"data", object({{"id_tercero", idTercero}, {"estado", true}})}});
}

// ---- family B

OrderedJson jsonBodyPerfil(const Json& codPerfil) {
    OrderedJson body = object({{"operationType", "update"}});
    // Assigned after the outer object() call because that helper's values pass through Json;
    // setting them directly on the OrderedJson keeps the order of the nested members. codPerfil
    // goes only here, as the old values are constants.
    body["data"] = object({{"emp_perfil", 1}, {"cod_perfil", codPerfil}, {"ind_defecto", true}});
    // The service wants these old values whatever the user and profile.
    body["oldValues"] = object({{"cod_perfil", "3"}, {"nom_perfil", "Docente"}, {"emp_perfil", 1}, {"id_tercero", 65},
                                {"ind_defecto", false}, {"ind_activo", true}, {"act_inicial", "basf21"}});
    return body;
}

OrderedJson jsonBodyPeriodo(const Json& idTercero, const Json& codPeriodo) {
    OrderedJson body = object({{"operationType", "update"}, {"dataSource", "BASF10_SRCTERPERIODODATASOURCE"}});
    // The change is ind_defecto going from false to true. codPeriodo appears only in oldValues, so
    // a null one leaves the body without a period.
    body["data"] = object({{"id_tercero", idTercero}, {"ind_defecto", true}});
    body["oldValues"] = object({{"num_criteria", 1}, {"id_tercero", idTercero}, {"cod_periodo", codPeriodo},
                                {"ind_defecto", false}, {"ind_activo", true}});
    return body;
}

OrderedJson jsonBodyIngNota(const Json& idTercero, const Json& idAlumPrograma, const Json& valNota, const Json& idGrupo,
                            const Json& numNota, const Json& numFallas, const Json& obsNota) {
    OrderedJson body = object({{"operationType", "update"}});
    // valNota goes into data and into oldValues alike, while the old num_fallas is a constant 0
    // whatever numFallas is. idGrupo and numNota appear only in oldValues, and obsNota only in
    // data.
    body["data"] = object({{"id_tercero", idTercero}, {"id_alum_programa", idAlumPrograma}, {"val_nota", valNota},
                           {"num_fallas", numFallas}, {"obs_nota", obsNota}});
    body["oldValues"] = object({{"num_criteria", 1}, {"id_tercero", idTercero}, {"id_alum_programa", idAlumPrograma},
                                {"num_identificacion", ""}, {"nom_largo", ""}, {"cod_alumno", ""},
                                {"id_grupo", idGrupo}, {"num_nota", numNota}, {"num_fallas", 0},
                                {"num_fallas_x_tard", 0}, {"tot_fallas", 0}, {"val_nota", valNota},
                                {"est_pago", true}, {"est_sancion", false}, {"est_pag_san", true}, {"ind_nsp", false},
                                {"sqloperator", ""}});
    return body;
}

OrderedJson jsonBodyAsistencia(const Json& idGrupo, const Json& idHorario, const Json& idAlumPrograma,
                               const Json& indAsistencia, const Json& indLlegadaTarde, const Json& indExcusa) {
    OrderedJson body = object({{"operationType", "update"}, {"exportID", "all"}});
    // Only the three flags and the student's programme id go in as new values. idHorario and
    // idGrupo appear only in oldValues, where the same three flags are constantly false.
    body["data"] = object({{"id_alum_programa", idAlumPrograma}, {"ind_asistencia", indAsistencia},
                           {"ind_llegada_tarde", indLlegadaTarde}, {"ind_excusa", indExcusa}});
    // Fixed old values the service expects for every class: "37200" a text
    // and 42600 a number, as it has always received them.
    body["oldValues"] = object({{"num_criteria", 1}, {"id_horario", idHorario}, {"id_alum_programa", idAlumPrograma},
                                {"id_grupo", idGrupo}, {"fec_inicio", "2015-10-13 00:00:00.0"},
                                {"hor_inicio", "37200"}, {"hor_fin", 42600}, {"not_definitiva", 0},
                                {"est_pago", true}, {"ind_asistencia", false}, {"ind_llegada_tarde", false},
                                {"ind_habilitado", false}, {"ind_excusa", false}, {"tot_fallas", 3},
                                {"sqloperator", ""}});
    return body;
}

OrderedJson jsonBodyAsisDocente(const Json& idCroDocente, const Json& indUtilizada, const Json& justificacion) {
    OrderedJson body = object({{"operationType", "update"}, {"exportID", "all"}});
    body["data"] = object({{"id_cro_docente", idCroDocente}, {"ind_utilizada", indUtilizada}});
    // is_boolean() comes first because get<bool>() throws on another type. The old value is the
    // opposite of the new one: true sends an old false. Null, a number or the text "true" count as
    // not used, so the old value is true; with null, data also lacks ind_utilizada.
    const bool used = indUtilizada.is_boolean() && indUtilizada.get<bool>();
    body["oldValues"] = object({{"num_criteria", 1}, {"id_cro_docente", idCroDocente}, {"ind_utilizada", !used},
                                {"justificacion", justificacion}, {"sqloperator", ""}});
    return body;
}

// The eleven arguments share one type, so the compiler does not notice two of them swapped; check
// each call against this order.
OrderedJson jsonBodyMatricula(const Json& idTemMatricula, const Json& codUnidad, const Json& codPensum,
                              const Json& codMateria, const Json& codPeriodo, const Json& idGrupo, const Json& numCupo,
                              const Json& indEquivalencia, const Json& indCruce, const Json& indMatTemporal,
                              const Json& idDivGrupo) {
    OrderedJson body = object({{"operationType", "update"}});
    // All values travel in data and there is no oldValues member, unlike the other update bodies
    // here. Null arguments are left out, while num_criteria and des_cruce are constants.
    body["data"] = object({{"num_criteria", 1}, {"id_tem_matricula", idTemMatricula}, {"cod_unidad", codUnidad},
                           {"cod_pensum", codPensum}, {"cod_materia", codMateria}, {"cod_periodo", codPeriodo},
                           {"id_grupo", idGrupo}, {"num_cupo", numCupo}, {"ind_equivalencia", indEquivalencia},
                           {"ind_cruce", indCruce}, {"ind_mat_temporal", indMatTemporal},
                           {"id_div_grupo", idDivGrupo}, {"des_cruce", "OK"}});
    return body;
}

OrderedJson jsonBodyActualizarTercero(OrderedJson data, OrderedJson oldValues) {
    OrderedJson body = object({{"dataSource", "BASF15_BASTERCERODATASOURCE"},
                               {"operationType", "update"},
                               {"textMatchStyle", "substring"},
                               {"componentId", "BASF15_BASTERCEROFORMGRID"}});
    // Both objects are taken over as given, without the null filter of object(): a null member in
    // data or oldValues is sent as null. They are parameters by value, so a caller can move its
    // objects in.
    body["data"] = std::move(data);
    body["oldValues"] = std::move(oldValues);
    return body;
}

// ---- family C

OrderedJson jsonBodyAddCambioClave(const Json& userName, const Json& currentPassword, const Json& newPassword,
                                   const Json& confirmation) {
    OrderedJson body = object({{"operationType", "add"}});
    // The new password and its confirmation are passed on as given, without being compared here.
    body["data"] = object({{"userNameChange", userName}, {"passwordChange", currentPassword}, {"pwdNew", newPassword},
                           {"pwdNewConfirm", confirmation}});
    return body;
}

OrderedJson jsonBodyAddSolicitudClave(const Json& userName) {
    OrderedJson body = object({{"operationType", "add"}});
    body["data"] = object({{"userName", userName}});
    // mobile belongs at the top level, beside data and not inside it.
    body["mobile"] = true;
    return body;
}

// ---- tokens

OrderedJson jsonUsuarioDocente(const Json& idTercero, const Json& numIdentificacion, const Json& codPerfil,
                               const Json& empPerfil, const Json& idEmpresa, const Json& codPeriodo) {
    // codUsuario carries the identity number, not the user name.
    return object({{"codUsuario", numIdentificacion}, {"numIdentificacion", numIdentificacion},
                   {"idTercero", idTercero}, {"estado", true}, {"tiempoAgotado", false}, {"reiniciar", false},
                   {"prueba", true}, {"codPerfil", codPerfil}, {"empPerfil", empPerfil}, {"idEmpresa", idEmpresa},
                   {"mobile", true}, {"codPeriodo", codPeriodo}});
}

}  // namespace core::util
