// Status service, sign-in, passwords, profiles, personal data, periods, sign-out, colour and photo.
#include <cctype>
#include <utility>

#include "jpeg.h"
#include "password.h"
#include "routes.h"

namespace demo {
namespace {

// signIn gives this one text for an unknown user, a missing password and a wrong one, so the
// answer does not tell which it was.
constexpr const char* kWrongCredentials = "Usuario o contraseña incorrecto";
constexpr const char* kBlocked = "El usuario se encuentra bloqueado por intentos fallidos. Comuníquese con la mesa de ayuda.";

const Json& data(const Call& call) { return member(call.body, "data"); }

// Where textOf yields nothing the result is an empty string, so callers test for emptiness alone.
// A caller that must tell a wrong type from a missing value has to look at the member itself, as
// updatePerson does.
std::string dataText(const Call& call, std::string_view key) { return textOf(member(data(call), key)).value_or(""); }

// ---- status service ----

Reply projectUrl(Call& call) {
    const auto client = call.param("username");
    // A request that names no client gets an empty list, still as a normal answer and not as an
    // error.
    if (client.empty()) return ok(Json::array());
    return ok(Json::array({{{"url_proyecto", call.baseUrl}, {"cod_cliente", client}, {"app_version", call.param("app_version")}}}));
}

Reply projectStatus(Call&) {
    return ok(Json::array({{{"estado", true}, {"mensaje", "El proyecto se encuentra activo."}}}));
}

Reply colour(Call& call) {
    return ok(call.db.rows("SELECT valor AS pri_col_app FROM meta WHERE clave = 'color'"));
}

// ---- accounts ----

Json account(Db& db, std::string_view user) {
    // User names match without regard to case. A person without a password hash does not count as
    // an account, and so can neither sign in nor change a password; requestRestore repeats the
    // same condition in its own query.
    return db.row("SELECT id_tercero, clave_sal, clave_hash, clave_iter, ind_bloqueado, ind_cambio_clave, ind_sesion_activa, "
                  "msg_req_pendiente, num_identificacion, emp_perfil, id_empresa FROM terceros "
                  "WHERE cod_usuario = ? COLLATE NOCASE AND clave_hash IS NOT NULL",
                  {std::string(user)});
}

bool passwordMatches(const Json& row, std::string_view password) {
    // An unknown user arrives as a null row and counts as a mismatch, so callers need no test of
    // their own before they reach this one.
    if (row.is_null()) return false;
    // The iteration count is read from the row, not from a constant, so hashes stored with an
    // older count still verify after the count for new ones changes.
    return verifyPassword(password, {.salt = row.value("clave_sal", ""), .hash = row.value("clave_hash", ""),
                                     .iterations = row.value("clave_iter", 0)});
}

bool isSet(const Json& row, const char* key) { return row.value(key, 0) != 0; }

// Parts "a" and "b" give "a/b". No parts give an empty string, which signIn takes as the cue to
// read the user name from the body.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

Reply signIn(Call& call) {
    auto user = joined(call.captures);
    if (user.empty()) user = textOf(member(call.body, "userName")).value_or("");
    const auto password = textOf(member(call.body, "password"));
    const auto row = account(call.db, user);
    // The password is checked before any account state. The blocked, active-session and change-due
    // answers below therefore go only to someone who knows the password; moving them up would
    // reveal the state of an account to anyone who can name it.
    if (!password || !passwordMatches(row, *password))
        return answer(-1, {{"errors", {{"form", kWrongCredentials}}}});
    if (isSet(row, "ind_bloqueado")) return answer(-5, {{"errors", {{"userName", kBlocked}}}});
    if (isSet(row, "ind_sesion_activa"))
        return answer(-20, {{"errors", {{"form", "El usuario ya tiene una sesión activa en otro dispositivo."}}}});
    // A due password change shares the code -8 with a successful sign-in; only statusIntern tells
    // them apart, -51 here and 0 below. The details of the person are left out of this answer.
    if (isSet(row, "ind_cambio_clave")) return answer(-8, {{"statusIntern", -51}});
    const auto id = row["id_tercero"].get<std::int64_t>();
    const auto period = call.db.row("SELECT cod_periodo FROM ter_periodos WHERE id_tercero = ? AND ind_defecto = 1", {id});
    // A person without a default period still signs in, with an empty codPeriodo.
    return answer(-8, {{"statusIntern", 0}, {"idTercero", id}, {"identification", row.value("num_identificacion", "")},
                       {"empPerfil", row.value("emp_perfil", "")}, {"idEmpresa", row.value("id_empresa", "")},
                       {"codPeriodo", period.is_null() ? "" : period.value("cod_periodo", "")},
                       {"msgReqPendiente", row.value("msg_req_pendiente", "")}});
}

// A usable password: long enough and mixing letters and digits.
bool strongEnough(const std::string& password) {
    // The character goes in as unsigned char because std::isalpha and std::isdigit are undefined
    // for negative values, which bytes of accented letters can be where char is signed.
    const bool letter = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isalpha(c); });
    const bool digit = std::any_of(password.begin(), password.end(), [](unsigned char c) { return std::isdigit(c); });
    return password.size() >= 8 && password.size() <= 128 && letter && digit;
}

// This works without a token, since someone whose change is due gets no normal sign-in; the
// current password is the proof of identity instead. That is why it is verified before the rules
// for the new password are looked at.
Reply changePassword(Call& call) {
    const auto user = dataText(call, "userNameChange"), current = dataText(call, "passwordChange");
    const auto fresh = dataText(call, "pwdNew"), confirmation = dataText(call, "pwdNewConfirm");
    if (user.empty() || current.empty() || fresh.empty() || confirmation.empty()) return refuse("Los campos son obligatorios.");
    const auto row = account(call.db, user);
    if (!passwordMatches(row, current)) return refuse("El usuario o la clave actual no son correctos.");
    if (isSet(row, "ind_bloqueado")) return refuse(kBlocked);
    if (fresh != confirmation) return refuse("La confirmación no coincide con la clave nueva.");
    // Comparing the typed texts is enough, because the current password has already been verified
    // against the stored hash.
    if (fresh == current) return refuse("La clave nueva debe ser diferente a la clave anterior.");
    if (!strongEnough(fresh)) return refuse("La clave nueva debe tener al menos 8 caracteres, con letras y números.");
    const auto hash = hashPassword(fresh);
    // Salt, hash and iteration count belong together and change in one statement; a row with a mix
    // of old and new values would match no password. Clearing ind_cambio_clave in the same step
    // ends the -51 answer from signIn.
    call.db.run("UPDATE terceros SET clave_sal = ?, clave_hash = ?, clave_iter = ?, ind_cambio_clave = 0 WHERE id_tercero = ?",
                {hash.salt, hash.hash, std::int64_t(hash.iterations), row["id_tercero"].get<std::int64_t>()});
    return answer(0, Json::object());
}

// Shows where the restore mail went without giving the whole address away: l*******@correo.example.
std::string maskedMail(const std::string& mail) {
    const auto at = mail.find('@');
    if (at == std::string::npos || at == 0) return mail;
    return mail.substr(0, 1) + std::string(at - 1, '*') + mail.substr(at);
}

Reply requestRestore(Call& call) {
    const auto user = dataText(call, "userName");
    // dir_email_per is preferred, and dir_email steps in only when the first is NULL.
    const auto row = call.db.row("SELECT id_tercero, COALESCE(dir_email_per, dir_email) AS correo FROM terceros "
                                 "WHERE cod_usuario = ? COLLATE NOCASE AND clave_hash IS NOT NULL", {user});
    if (user.empty() || row.is_null()) return refuse("El usuario ingresado no se encuentra registrado.");
    call.db.run("INSERT INTO restauraciones (id_tercero, fecha) VALUES (?, ?)",
                {row["id_tercero"].get<std::int64_t>(), timestamp(call.now.today)});
    return answer(0, {{"dirEmail", "La solicitud de restauración de clave fue enviada al correo " + maskedMail(row.value("correo", "")) + "."}});
}

// ---- profiles, person, periods ----

Json profilesOf(Db& db, std::int64_t person) {
    return db.rows("SELECT cod_perfil, nom_perfil, ind_defecto AS \"ind_defecto:b\", 1 AS emp_perfil, id_tercero, "
                   "1 AS \"ind_activo:b\" FROM perfiles WHERE id_tercero = ? ORDER BY cod_perfil",
                   {person});
}

Reply fetchProfiles(Call& call) { return ok(profilesOf(call.db, call.person)); }

Reply makeProfileDefault(Call& call) {
    const auto code = dataText(call, "cod_perfil");
    // This test must come before the update: with a code the person does not have, the comparison
    // below would be false for every row and leave them without a default profile.
    if (call.db.row("SELECT 1 AS ok FROM perfiles WHERE id_tercero = ? AND cod_perfil = ?", {call.person, code}).is_null())
        return refuse("El perfil seleccionado no está asignado a su usuario.");
    // The comparison gives 1 for the chosen profile and 0 for the person's others, so one
    // statement sets the new default and clears the old one, with no moment in between that has
    // two or none.
    call.db.run("UPDATE perfiles SET ind_defecto = (cod_perfil = ?) WHERE id_tercero = ?", {code, call.person});
    return ok(profilesOf(call.db, call.person));
}

// The person in the query must be the signed-in one: nobody reads or edits someone else's record.
bool asksForOther(const Call& call) {
    // A request that names nobody counts as asking for oneself. The queries that follow use
    // call.person and not this parameter, so the check serves to refuse, not to choose the record.
    const auto asked = call.param("id_tercero");
    return !asked.empty() && asked != std::to_string(call.person);
}

Json personRow(Db& db, std::int64_t person) {
    return db.rows("SELECT id_tercero, nom_tip_identificacion, num_identificacion, pri_apellido, seg_apellido, nom_tercero, "
                   "seg_nombre, tel_residencia, tel_cecular, dir_email, dir_email_per FROM terceros WHERE id_tercero = ?",
                   {person});
}

Reply fetchPerson(Call& call) {
    if (asksForOther(call)) return refuse("No tiene permiso para consultar los datos de otra persona.");
    return ok(personRow(call.db, call.person));
}

bool validPhone(const std::string& s) {
    // An empty text passes, since all_of is true for an empty range; this lets a person clear a
    // phone number.
    return s.size() <= 20 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) || c == ' ' || c == '+' || c == '-' || c == '(' || c == ')';
           });
}

bool validMail(const std::string& s) {
    if (s.empty()) return true;
    const auto at = s.find('@');
    return s.size() <= 100 && at != std::string::npos && at > 0 && s.find('@', at + 1) == std::string::npos &&
           s.find('.', at + 2) != std::string::npos && s.back() != '.' &&
           std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

Reply updatePerson(Call& call) {
    if (asksForOther(call)) return refuse("No tiene permiso para modificar los datos de otra persona.");
    const auto& d = data(call);
    // Types are checked on the members themselves, because dataText returns a plain string and
    // gives no sign that a value was a number or a list.
    for (const char* key : {"tel_residencia", "tel_cecular", "dir_email_per"})
        if (!member(d, key).is_null() && !member(d, key).is_string()) return refuse("La solicitud no tiene el formato esperado. Intente nuevamente.");
    const auto phone = dataText(call, "tel_residencia"), mobile = dataText(call, "tel_cecular"), mail = dataText(call, "dir_email_per");
    // All three values are checked before the single update, so a refusal leaves the record as it
    // was and no field is saved without the others.
    if (!validPhone(phone)) return refuse("El teléfono de residencia no es válido: use solo números (máximo 20 caracteres).");
    if (!validPhone(mobile)) return refuse("El número de celular no es válido: use solo números (máximo 20 caracteres).");
    if (!validMail(mail)) return refuse("El correo electrónico personal no es válido.");
    // Only the three editable fields change; names and identity stay as the institution keeps them.
    call.db.run("UPDATE terceros SET tel_residencia = ?, tel_cecular = ?, dir_email_per = ? WHERE id_tercero = ?",
                {phone, mobile, mail, call.person});
    return ok(personRow(call.db, call.person));
}

Json periodsOf(Db& db, std::int64_t person) {
    return db.rows("SELECT t.cod_periodo, p.nom_periodo, t.ind_defecto AS \"ind_defecto:b\", t.id_tercero, "
                   "1 AS \"ind_activo:b\" FROM ter_periodos t JOIN periodos p USING (cod_periodo) "
                   "WHERE t.id_tercero = ? ORDER BY t.cod_periodo DESC",
                   {person});
}

Reply fetchPeriods(Call& call) { return ok(periodsOf(call.db, call.person)); }

Reply makePeriodDefault(Call& call) {
    const auto code = textOf(member(member(call.body, "oldValues"), "cod_periodo")).value_or("");
    // The period comes from "oldValues" but the owner from "data". An owner that is missing is
    // accepted, because the statements below are bound to the signed-in person either way.
    const auto owner = idOf(member(data(call), "id_tercero"));
    if (owner && *owner != call.person) return refuse("No tiene permiso para modificar los periodos de otra persona.");
    // Needed for the same reason as in makeProfileDefault: an unknown code would clear the flag on
    // all of the person's periods.
    if (call.db.row("SELECT 1 AS ok FROM ter_periodos WHERE id_tercero = ? AND cod_periodo = ?", {call.person, code}).is_null())
        return refuse("El periodo seleccionado no está disponible para su usuario.");
    call.db.run("UPDATE ter_periodos SET ind_defecto = (cod_periodo = ?) WHERE id_tercero = ?", {code, call.person});
    return ok(periodsOf(call.db, call.person));
}

// The answer is fixed, and nothing in the database changes.
Reply signOut(Call&) { return answer(0, {{"totalRows", 0}, {"response", Json::array()}}); }

// ---- photo ----

Reply photo(Call& call) {
    // The path must carry the same number twice, as in "123/123.jpg". A malformed path leaves the
    // row null and so ends in the same 404 as an unknown number, without a query.
    const bool wellFormed = call.captures.size() == 2 && call.captures[1] == call.captures[0] + ".jpg";
    const auto row = wellFormed ? call.db.row("SELECT id_tercero FROM terceros WHERE num_identificacion = ?", {call.captures[0]}) : Json();
    if (row.is_null()) return raw("Foto no encontrada", "text/plain;charset=UTF-8", 404);
    // A missing or unreadable width becomes 150. The limits keep the work for one image bounded: 5
    // is raised to 16, and 2000 is lowered to 600.
    const int width = std::clamp(int(idOf(Json(call.param("width"))).value_or(150)), 16, 600);
    // The picture is made for each request from the person's id and the width; no stored image is
    // read.
    auto file = encodeJpeg(portrait(std::uint64_t(row["id_tercero"].get<std::int64_t>()), width));
    if (!file) return raw("No se pudo generar la foto", "text/plain;charset=UTF-8", 500);
    return raw(std::move(*file), "image/jpeg");
}

}  // namespace

// Each handler here that uses call.person is listed with a need for a token, and a new one must be
// too. Sign-in, password change and restore ask for a body alone, because they serve people who
// have no session yet.
Routes accessRoutes() {
    return {
        {"POST", "/segf93/services/segf93/mantisbug/app_url", Needs::Nothing, projectUrl},
        {"POST", "/segf93/services/segf93/mantisbug/estado", Needs::Nothing, projectStatus},
        {"POST", academic("/pacf1a/srccolorapp/fetch"), Needs::Nothing, colour},
        {"POST", academic("/basf00/login/fetch/*"), Needs::Body, signIn},
        {"POST", academic("/basf00/login/add"), Needs::Body, changePassword},
        {"POST", academic("/basf00/login/reqrestorepwd"), Needs::Body, requestRestore},
        {"POST", academic("/basf00/profile/fetch"), Needs::Token, fetchProfiles},
        {"PUT", academic("/basf00/profile/update"), Needs::TokenAndBody, makeProfileDefault},
        {"POST", academic("/basf15/bastercero/fetch"), Needs::Token, fetchPerson},
        {"PUT", academic("/basf15/bastercero/update"), Needs::TokenAndBody, updatePerson},
        {"POST", academic("/core/srcterperiodo/fetch"), Needs::Token, fetchPeriods},
        {"PUT", academic("/core/srcterperiodo/update"), Needs::TokenAndBody, makePeriodDefault},
        {"DELETE", academic("/core/user/remove"), Needs::TokenAndBody, signOut},
        {"GET", std::string(kPhotoBase) + "/*", Needs::Nothing, photo},
    };
}

}  // namespace demo
