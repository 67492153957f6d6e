#include "core/util/bodies.h"

#include <array>

namespace core::util {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Sets `key` unless the argument was not given (null).
void put(OrderedJson& body, const char* key, const Json& value) {
    if (!value.is_null()) body[key] = value;
}

OrderedJson withOperation(const char* operation) {
    OrderedJson body = OrderedJson::object();
    body["operationType"] = operation;
    return body;
}

OrderedJson sorted(std::initializer_list<const char*> fields) {
    OrderedJson body = jsonBodyFetch();
    body["sortBy"] = OrderedJson::array();
    for (const char* f : fields) body["sortBy"].push_back(f);
    return body;
}

}  // namespace

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (unsigned(std::uint8_t(bytes[i])) << 16) | (unsigned(std::uint8_t(bytes[i + 1])) << 8) |
                           unsigned(std::uint8_t(bytes[i + 2]));
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 63];
    }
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
        if (padding > 0) return false;
        const auto pos = kAlphabet.find(c);
        if (pos == std::string_view::npos) return false;
        n = (n << 6) | unsigned(pos);
        bits += 6;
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

OrderedJson jsonBodyFetch() {
    OrderedJson body = withOperation("fetch");
    body["startRow"] = 0;
    body["exportID"] = "all";
    return body;
}

OrderedJson jsonBodyFetchPerfil() { return sorted({"cod_perfil"}); }

OrderedJson jsonBodyLogin(const Json& userName, const Json& password, const Json& imei) {
    OrderedJson body = OrderedJson::object();
    body["auth"] = "1";
    body["notClose"] = false;
    put(body, "userName", userName);
    put(body, "password", password);
    body["codIdioma"] = "es";
    body["release"] = false;
    put(body, "imei", imei);
    return body;
}

// ---- family A

OrderedJson jsonBodyFetchPeriodo() { return jsonBodyFetch(); }
OrderedJson jsonBodyFetchPagos() { return sorted({"-fec_pago"}); }
OrderedJson jsonBodyFetchNotas() { return sorted({"-fec_matricula"}); }
OrderedJson jsonBodyFetchMateriasMatricula() { return sorted({"-ind_obligatoria", "num_nivel"}); }

OrderedJson jsonBodyFetchMatricula(const Json& idTercero) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    data["estado"] = true;
    put(data, "id_tercero", idTercero);
    return body;
}

OrderedJson jsonBodyFetchSemaforo(const Json& indColor) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "ind_color", indColor);
    return body;
}

OrderedJson jsonBodyTerceroPrograma(const Json& idTercero, const Json& codPeriodo) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "cod_periodo", codPeriodo);
    put(data, "id_tercero", idTercero);
    data["estado"] = true;
    return body;
}

OrderedJson jsonBodyDocentePrograma(const Json& numIdentificacion, const Json& codPeriodo) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    data["estado"] = true;
    put(data, "num_identificacion", numIdentificacion);
    put(data, "cod_periodo", codPeriodo);
    return body;
}

OrderedJson jsonBodyNotGrupo(const Json& idGrupo, const Json& sortField) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_grupo", idGrupo);
    body["sortBy"] = OrderedJson::array({sortField.is_null() ? OrderedJson("num_nota") : OrderedJson(sortField)});
    return body;
}

OrderedJson jsonBodyUsuario(const Json& idTercero) {
    OrderedJson body = jsonBodyFetch();
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_tercero", idTercero);
    data["estado"] = true;
    return body;
}

// ---- family B

OrderedJson jsonBodyPerfil(const Json& codPerfil) {
    OrderedJson body = withOperation("update");
    OrderedJson& data = body["data"] = OrderedJson::object();
    data["emp_perfil"] = 1;
    put(data, "cod_perfil", codPerfil);
    data["ind_defecto"] = true;
    // The service wants these old values whatever the user and profile.
    body["oldValues"] = OrderedJson{{"cod_perfil", "3"},   {"nom_perfil", "Docente"}, {"emp_perfil", 1},
                                    {"id_tercero", 65},    {"ind_defecto", false},    {"ind_activo", true},
                                    {"act_inicial", "basf21"}};
    return body;
}

OrderedJson jsonBodyPeriodo(const Json& idTercero, const Json& codPeriodo) {
    OrderedJson body = withOperation("update");
    body["dataSource"] = "BASF10_SRCTERPERIODODATASOURCE";
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_tercero", idTercero);
    data["ind_defecto"] = true;
    OrderedJson& old = body["oldValues"] = OrderedJson::object();
    old["num_criteria"] = 1;
    put(old, "id_tercero", idTercero);
    put(old, "cod_periodo", codPeriodo);
    old["ind_defecto"] = false;
    old["ind_activo"] = true;
    return body;
}

OrderedJson jsonBodyIngNota(const Json& idTercero, const Json& idAlumPrograma, const Json& valNota, const Json& idGrupo,
                            const Json& numNota, const Json& numFallas, const Json& obsNota) {
    OrderedJson body = withOperation("update");
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_tercero", idTercero);
    put(data, "id_alum_programa", idAlumPrograma);
    put(data, "val_nota", valNota);
    put(data, "num_fallas", numFallas);
    put(data, "obs_nota", obsNota);
    OrderedJson& old = body["oldValues"] = OrderedJson::object();
    old["num_criteria"] = 1;
    put(old, "id_tercero", idTercero);
    put(old, "id_alum_programa", idAlumPrograma);
    old["num_identificacion"] = "";
    old["nom_largo"] = "";
    old["cod_alumno"] = "";
    put(old, "id_grupo", idGrupo);
    put(old, "num_nota", numNota);
    old["num_fallas"] = 0;
    old["num_fallas_x_tard"] = 0;
    old["tot_fallas"] = 0;
    put(old, "val_nota", valNota);
    old["est_pago"] = true;
    old["est_sancion"] = false;
    old["est_pag_san"] = true;
    old["ind_nsp"] = false;
    old["sqloperator"] = "";
    return body;
}

OrderedJson jsonBodyAsistencia(const Json& idGrupo, const Json& idHorario, const Json& idAlumPrograma,
                               const Json& indAsistencia, const Json& indLlegadaTarde, const Json& indExcusa) {
    OrderedJson body = withOperation("update");
    body["exportID"] = "all";
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_alum_programa", idAlumPrograma);
    put(data, "ind_asistencia", indAsistencia);
    put(data, "ind_llegada_tarde", indLlegadaTarde);
    put(data, "ind_excusa", indExcusa);
    OrderedJson& old = body["oldValues"] = OrderedJson::object();
    old["num_criteria"] = 1;
    put(old, "id_horario", idHorario);
    put(old, "id_alum_programa", idAlumPrograma);
    put(old, "id_grupo", idGrupo);
    // Fixed old values the service expects for every class, "37200" a text
    // and 42600 a number as it has always received them.
    old["fec_inicio"] = "2015-10-13 00:00:00.0";
    old["hor_inicio"] = "37200";
    old["hor_fin"] = 42600;
    old["not_definitiva"] = 0;
    old["est_pago"] = true;
    old["ind_asistencia"] = false;
    old["ind_llegada_tarde"] = false;
    old["ind_habilitado"] = false;
    old["ind_excusa"] = false;
    old["tot_fallas"] = 3;
    old["sqloperator"] = "";
    return body;
}

OrderedJson jsonBodyAsisDocente(const Json& idCroDocente, const Json& indUtilizada, const Json& justificacion) {
    OrderedJson body = withOperation("update");
    body["exportID"] = "all";
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "id_cro_docente", idCroDocente);
    put(data, "ind_utilizada", indUtilizada);
    OrderedJson& old = body["oldValues"] = OrderedJson::object();
    old["num_criteria"] = 1;
    put(old, "id_cro_docente", idCroDocente);
    old["ind_utilizada"] = !(indUtilizada.is_boolean() && indUtilizada.get<bool>());
    put(old, "justificacion", justificacion);
    old["sqloperator"] = "";
    return body;
}

OrderedJson jsonBodyMatricula(const Json& idTemMatricula, const Json& codUnidad, const Json& codPensum,
                              const Json& codMateria, const Json& codPeriodo, const Json& idGrupo, const Json& numCupo,
                              const Json& indEquivalencia, const Json& indCruce, const Json& indMatTemporal,
                              const Json& idDivGrupo) {
    OrderedJson body = withOperation("update");
    OrderedJson& data = body["data"] = OrderedJson::object();
    data["num_criteria"] = 1;
    put(data, "id_tem_matricula", idTemMatricula);
    put(data, "cod_unidad", codUnidad);
    put(data, "cod_pensum", codPensum);
    put(data, "cod_materia", codMateria);
    put(data, "cod_periodo", codPeriodo);
    put(data, "id_grupo", idGrupo);
    put(data, "num_cupo", numCupo);
    put(data, "ind_equivalencia", indEquivalencia);
    put(data, "ind_cruce", indCruce);
    put(data, "ind_mat_temporal", indMatTemporal);
    put(data, "id_div_grupo", idDivGrupo);
    data["des_cruce"] = "OK";
    return body;
}

// ---- family C

OrderedJson jsonBodyAddCambioClave(const Json& userName, const Json& currentPassword, const Json& newPassword,
                                   const Json& confirmation) {
    OrderedJson body = withOperation("add");
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "userNameChange", userName);
    put(data, "passwordChange", currentPassword);
    put(data, "pwdNew", newPassword);
    put(data, "pwdNewConfirm", confirmation);
    return body;
}

OrderedJson jsonBodyAddSolicitudClave(const Json& userName) {
    OrderedJson body = withOperation("add");
    OrderedJson& data = body["data"] = OrderedJson::object();
    put(data, "userName", userName);
    body["mobile"] = true;
    return body;
}

// ---- tokens

OrderedJson jsonUsuarioDocente(const Json& idTercero, const Json& numIdentificacion, const Json& codPerfil,
                               const Json& empPerfil, const Json& idEmpresa, const Json& codPeriodo) {
    OrderedJson token = OrderedJson::object();
    put(token, "codUsuario", numIdentificacion);  // the identity number, not the user name
    put(token, "numIdentificacion", numIdentificacion);
    put(token, "idTercero", idTercero);
    token["estado"] = true;
    token["tiempoAgotado"] = false;
    token["reiniciar"] = false;
    token["prueba"] = true;
    put(token, "codPerfil", codPerfil);
    put(token, "empPerfil", empPerfil);
    put(token, "idEmpresa", idEmpresa);
    token["mobile"] = true;
    put(token, "codPeriodo", codPeriodo);
    return token;
}

}  // namespace core::util
