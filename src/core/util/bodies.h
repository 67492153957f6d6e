#pragma once

// Request bodies in the data-source form the service reads. Every builder
// returns a new object; keys come out in the order listed here (ordered_json)
// so the bytes on the wire are stable. Arguments keep their JSON type (texts
// stay texts, numbers numbers); a null argument leaves its key out.
// Send a body as encoded(body): the Base64 text of its JSON.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json.h"

namespace core::util {

using Json = platform::Json;
using OrderedJson = nlohmann::ordered_json;

// ---- Base64 (standard alphabet, "=" fill, no line breaks)
[[nodiscard]] std::string base64(std::string_view bytes);
// nullopt-free decoder: returns false on a text that is not Base64.
[[nodiscard]] bool base64Decode(std::string_view text, std::string& out);

// JSON text of a body (invalid UTF-8 replaced, never throws).
[[nodiscard]] std::string jsonText(const OrderedJson& body);
[[nodiscard]] std::string jsonText(const Json& body);
// Base64 of the JSON text: the form every body and token is sent in.
[[nodiscard]] std::string encoded(const OrderedJson& body);
[[nodiscard]] std::string encoded(const Json& body);

// ---- basic read bodies
// {operationType "fetch", startRow 0, exportID "all"}
[[nodiscard]] OrderedJson jsonBodyFetch();
// jsonBodyFetch() + sortBy ["cod_perfil"]
[[nodiscard]] OrderedJson jsonBodyFetchPerfil();
// {auth "1", notClose false, userName, password, codIdioma "es", release false, imei}
[[nodiscard]] OrderedJson jsonBodyLogin(const Json& userName = nullptr, const Json& password = nullptr,
                                        const Json& imei = nullptr);

// ---- family A: read bodies (jsonBodyFetch() plus the keys named)
[[nodiscard]] OrderedJson jsonBodyFetchPeriodo();             // nothing more
[[nodiscard]] OrderedJson jsonBodyFetchPagos();               // sortBy ["-fec_pago"]
[[nodiscard]] OrderedJson jsonBodyFetchNotas();               // sortBy ["-fec_matricula"]
[[nodiscard]] OrderedJson jsonBodyFetchMateriasMatricula();   // sortBy ["-ind_obligatoria", "num_nivel"]
[[nodiscard]] OrderedJson jsonBodyFetchMatricula(const Json& idTercero);  // data {estado true, id_tercero}
[[nodiscard]] OrderedJson jsonBodyFetchSemaforo(const Json& indColor);    // data {ind_color}
[[nodiscard]] OrderedJson jsonBodyTerceroPrograma(const Json& idTercero, const Json& codPeriodo);
[[nodiscard]] OrderedJson jsonBodyDocentePrograma(const Json& numIdentificacion, const Json& codPeriodo);
// sortBy [sortField], or ["num_nota"] when sortField is null
[[nodiscard]] OrderedJson jsonBodyNotGrupo(const Json& idGrupo, const Json& sortField = nullptr);
[[nodiscard]] OrderedJson jsonBodyUsuario(const Json& idTercero);          // data {id_tercero, estado true}

// ---- family B: update bodies (operationType "update")
[[nodiscard]] OrderedJson jsonBodyPerfil(const Json& codPerfil);
[[nodiscard]] OrderedJson jsonBodyPeriodo(const Json& idTercero, const Json& codPeriodo);
[[nodiscard]] OrderedJson jsonBodyIngNota(const Json& idTercero, const Json& idAlumPrograma, const Json& valNota,
                                          const Json& idGrupo, const Json& numNota, const Json& numFallas,
                                          const Json& obsNota);
[[nodiscard]] OrderedJson jsonBodyAsistencia(const Json& idGrupo, const Json& idHorario, const Json& idAlumPrograma,
                                             const Json& indAsistencia, const Json& indLlegadaTarde,
                                             const Json& indExcusa);
// oldValues.ind_utilizada is the negation of indUtilizada (true when it is not a boolean true).
[[nodiscard]] OrderedJson jsonBodyAsisDocente(const Json& idCroDocente, const Json& indUtilizada,
                                              const Json& justificacion);
[[nodiscard]] OrderedJson jsonBodyMatricula(const Json& idTemMatricula, const Json& codUnidad, const Json& codPensum,
                                            const Json& codMateria, const Json& codPeriodo, const Json& idGrupo,
                                            const Json& numCupo, const Json& indEquivalencia, const Json& indCruce,
                                            const Json& indMatTemporal, const Json& idDivGrupo);
// The personal data update: its fixed members around the form's values now
// (`data`) and as they were loaded (`oldValues`), in this order.
[[nodiscard]] OrderedJson jsonBodyActualizarTercero(OrderedJson data, OrderedJson oldValues);

// ---- family C: add bodies (operationType "add")
[[nodiscard]] OrderedJson jsonBodyAddCambioClave(const Json& userName, const Json& currentPassword,
                                                 const Json& newPassword, const Json& confirmation);
[[nodiscard]] OrderedJson jsonBodyAddSolicitudClave(const Json& userName);

// ---- tokens
// The teacher token object (send as encoded(...) in place of the user token).
[[nodiscard]] OrderedJson jsonUsuarioDocente(const Json& idTercero, const Json& numIdentificacion,
                                             const Json& codPerfil, const Json& empPerfil, const Json& idEmpresa,
                                             const Json& codPeriodo);

}  // namespace core::util
