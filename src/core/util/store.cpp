#include "core/util/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/config.h"
#include "core/util/bodies.h"

namespace core::util {

namespace {

// Columns 2–18 in the order a fresh install creates them; `id` comes first.
constexpr std::array<std::string_view, 17> kCreatedColumns = {
    "url",         "json_usuario", "json_body", "id_alum_programa", "id_tercero", "cod_periodo",
    "num_identificacion", "cod_perfil", "estado", "cod_usuario", "cod_unidad", "color",
    "nom_usuario", "emp_perfil", "id_empresa", "cod_cliente", "logo_cliente"};

// The order in which the migration looks for missing columns (url_bug second).
constexpr std::array<std::string_view, 18> kMigratedColumns = {
    "url",        "url_bug",    "json_usuario", "json_body",  "id_alum_programa", "id_tercero",
    "cod_periodo", "num_identificacion", "cod_perfil", "estado", "cod_usuario", "cod_unidad",
    "color",      "nom_usuario", "emp_perfil",  "id_empresa", "cod_cliente",      "logo_cliente"};

std::string createStatement() {
    std::string sql = "CREATE TABLE IF NOT EXISTS configuration (id INTEGER PRIMARY KEY";
    for (const auto column : kCreatedColumns) (sql += ", ") += column;
    return sql + ")";
}

// The user token's keys and the columns they come from, in the token's order;
// an empty column marks a fixed value.
struct TokenKey {
    std::string_view key, column;
    bool flag;  // the fixed value of a key without a column
};
constexpr std::array<TokenKey, 14> kTokenKeys = {{
    {"codUsuario", "cod_usuario", false},
    {"nomUsuario", "nom_usuario", false},
    {"numIdentificacion", "num_identificacion", false},
    {"idTercero", "id_tercero", false},
    {"estado", "", true},
    {"tiempoAgotado", "", false},
    {"reiniciar", "", false},
    {"prueba", "", true},
    {"codPerfil", "cod_perfil", false},
    {"empPerfil", "emp_perfil", false},
    {"codPeriodo", "cod_periodo", false},
    {"idEmpresa", "id_empresa", false},
    {"mobile", "", true},
    {"inscripciones", "", false},
}};

std::string tokenSelect() {
    std::string sql = "SELECT ";
    bool first = true;
    for (const auto& k : kTokenKeys) {
        if (k.column.empty()) continue;
        if (!first) sql += ", ";
        sql += k.column;
        first = false;
    }
    return sql + " FROM configuration";
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

}  // namespace

std::optional<platform::Color> splitColour(std::string_view colour) {
    std::string digits;
    for (const char c : colour) {
        if (c != '#') digits += c;
    }
    if (digits.size() < 6) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i) {
        if (!isHex(digits[i])) return std::nullopt;
    }
    const auto pair = [&](std::size_t i) { return hexValue(digits[i]) * 16 + hexValue(digits[i + 1]); };
    return platform::Color::rgb(pair(0), pair(2), pair(4));
}

Store::Store(std::string documentsDir, std::string statusUrl)
    : path_(std::move(documentsDir) + "/data.db"), statusUrl_(std::move(statusUrl)) {}

Database Store::openDatabase() const { return Database::open(path_); }

void Store::report(const DbResult& result, bool write) const {
    bool& faulty = write ? writeFaulty_ : readFaulty_;
    if (result.ok) {
        faulty = false;
        return;
    }
    if (faulty) return;
    faulty = true;
    if (onFault) onFault("Error inesperado:\n" + result.message);
}

Store::Read Store::read(std::string_view column) const {
    Database db = openDatabase();
    // Column names are our own constants; values are never spliced.
    const Query q = db.query("SELECT " + std::string(column) + " FROM configuration");
    const DbResult& result = db.isOpen() ? q.result : db.openResult();
    report(result, false);
    if (!result) return {.failed = true};
    if (q.rows.empty() || q.rows.back().empty()) return {};
    return {.value = q.rows.back().front()};
}

Text Store::get(std::string_view column) const { return read(column).value; }

void Store::set(std::string_view column, std::string_view value, bool renewToken) {
    Database db = openDatabase();
    if (!db.isOpen()) return report(db.openResult(), true);
    // An identity value and the token rebuilt from it are stored together or
    // not at all: a token that disagrees with the stored profile or period
    // would go out with every later request.
    DbResult result = renewToken ? db.exec("BEGIN IMMEDIATE") : DbResult{};
    if (result) result = db.run("UPDATE configuration SET " + std::string(column) + " = ?1", {std::string(value)});
    if (result && renewToken) result = setJsonUsuarioRenew(db);
    if (renewToken && result) result = db.exec("COMMIT");
    if (renewToken && !result) (void)db.exec("ROLLBACK");
    report(result, true);
}

Text Store::getJsonUsuario() const { return get("json_usuario"); }
Text Store::getJsonBodyUsuario() const { return get("json_body"); }
std::string Store::getURL() const {
    const Read url = read("url");
    // A read that failed says nothing about what is stored: the status URL
    // would send the bearer token and the user's data to the status service.
    // The project URL this run found is what the start-up stored; without
    // one, no URL at all, so nothing leaves (the store alert is up).
    if (url.failed) return urlApp_;
    return url.value.value_or(statusUrl_);
}
Text Store::getProjectUrl() const { return get("url"); }
std::string Store::getURLBug() const { return get("url_bug").value_or(std::string()); }
Text Store::getIdAlumPrograma() const { return get("id_alum_programa"); }
Text Store::getIdTercero() const { return get("id_tercero"); }
Text Store::getCodPeriodo() const { return get("cod_periodo"); }
Text Store::getCodUsuario() const { return get("cod_usuario"); }
Text Store::getNumIdentificacion() const { return get("num_identificacion"); }
Text Store::getCodUnidad() const { return get("cod_unidad"); }
Text Store::getCodPerfil() const { return get("cod_perfil"); }
Text Store::getCodCliente() const { return get("cod_cliente"); }
Text Store::getLogoCliente() const { return get("logo_cliente"); }

platform::Color Store::appColor() const {
    const Text stored = get("color");
    if (auto c = splitColour(stored.value_or(colorDef_))) return *c;
    // A stored colour without six hex digits: the default app colour instead.
    if (auto c = splitColour(colorDef_)) return *c;
    return *splitColour(build::kDefaultColour);
}

int Store::getRcolor() const { return appColor().r; }
int Store::getGcolor() const { return appColor().g; }
int Store::getBcolor() const { return appColor().b; }

void Store::setJsonUsuario(std::string_view value) { set("json_usuario", value, false); }
void Store::setJsonBody(std::string_view value) { set("json_body", value, false); }
void Store::setIdAlumPrograma(std::string_view value) { set("id_alum_programa", value, false); }
void Store::setCodUnidad(std::string_view value) { set("cod_unidad", value, false); }
void Store::setCodUsuario(std::string_view value) { set("cod_usuario", value, true); }
void Store::setNomUsuario(std::string_view value) { set("nom_usuario", value, true); }
void Store::setNumIdentificacion(std::string_view value) { set("num_identificacion", value, true); }
void Store::setIdTercero(std::string_view value) { set("id_tercero", value, true); }
void Store::setCodPerfil(std::string_view value) { set("cod_perfil", value, true); }
void Store::setEmpPerfil(std::string_view value) { set("emp_perfil", value, true); }
void Store::setIdEmpresa(std::string_view value) { set("id_empresa", value, true); }
void Store::setCodPeriodo(std::string_view value) { set("cod_periodo", value, true); }
void Store::setColorApp(const Text& value) { set("color", value ? *value : colorDef_, false); }

DbResult Store::createTableConfiguration(Database& db, int id, std::string_view clientCode,
                                         std::string_view logo) const {
    if (!db.isOpen()) return db.openResult();
    // One transaction, so a first launch writes the new table and its row to
    // the disk once instead of once per statement (each commit waits for the
    // disk several times). Every statement still counts on its own, as
    // without it; when the transaction cannot start they simply run alone.
    const bool together = db.exec("BEGIN IMMEDIATE").ok;
    DbResult result = prepareTable(db, id, clientCode, logo);
    if (!together) return result;
    if (const DbResult committed = db.exec("COMMIT"); !committed) {
        (void)db.exec("ROLLBACK");
        if (result) result = committed;
    }
    return result;
}

DbResult Store::prepareTable(Database& db, int id, std::string_view clientCode, std::string_view logo) const {
    DbResult first = db.exec(createStatement());
    const Query probe = db.query("SELECT * FROM configuration LIMIT 1");
    if (first && !probe.result) first = probe.result;
    // Without the table's columns (locked, unreadable) there is nothing to
    // compare against: adding all eighteen would only fail eighteen times.
    for (const auto column : kMigratedColumns) {
        if (!probe.result) break;
        if (std::find(probe.columns.begin(), probe.columns.end(), column) != probe.columns.end()) continue;
        const DbResult added = db.exec("ALTER TABLE configuration ADD COLUMN " + std::string(column));
        if (first && !added) first = added;
    }
    // Earlier versions kept their settings in `config`; a missing table is fine.
    (void)db.exec("DROP TABLE config");
    if (id == 0) return first;

    const std::string rowId = std::to_string(id);
    const DbResult inserted = db.run("INSERT INTO configuration (id, cod_cliente, logo_cliente) VALUES (?1, ?2, ?3)",
                                     {rowId, std::string(clientCode), std::string(logo)});
    // The insert fails on every launch after the first (row 1 exists): only
    // other failures are errors.
    if (first && !inserted && (inserted.code & 0xff) != SQLITE_CONSTRAINT) first = inserted;
    const DbResult updated = db.run("UPDATE configuration SET cod_cliente = ?1, logo_cliente = ?2 WHERE id = ?3",
                                    {std::string(clientCode), std::string(logo), rowId});
    if (first && !updated) first = updated;
    const DbResult bug = db.run("UPDATE configuration SET url_bug = ?1 WHERE id = ?2", {statusUrl_, rowId});
    if (first && !bug) first = bug;
    return first;
}

DbResult Store::updateTableConfigurationUrl(Database& db, std::string_view url) const {
    return db.run("UPDATE configuration SET url = ?1 WHERE id = 1", {std::string(url)});
}

DbResult Store::setJsonUsuarioRenew(Database& db) const {
    const Query q = db.query(tokenSelect());
    if (!q.result) return q.result;
    if (q.rows.empty()) return {};
    const Row& row = q.rows.back();
    OrderedJson token = OrderedJson::object();
    std::size_t column = 0;
    for (const auto& k : kTokenKeys) {
        if (k.column.empty()) {
            token[std::string(k.key)] = k.flag;
            continue;
        }
        // A NULL column leaves its key out.
        if (const Cell& cell = row[column++]) token[std::string(k.key)] = *cell;
    }
    return db.run("UPDATE configuration SET json_usuario = ?1", {encoded(token)});
}

std::string Store::setAside() const {
    for (int n = 1;; ++n) {
        const std::string target = path_ + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(path_, target, ec);
        if (ec) return {};
        return target;
    }
}

}  // namespace core::util
