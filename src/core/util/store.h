#pragma once

// The configuration record: the single row of table `configuration` in
// data.db, plus the few values kept in memory for one run. Every getter and
// setter opens the file, runs its statement(s) and closes it again, so two
// Store objects over the same file (or the start-up's own handle) always see
// each other's writes. Values are bound as text, never spliced into SQL.
//
// Getters return nullopt for "no value" (a NULL column, or no row); the
// documented exceptions (getURL, getURLBug, colours) fall back as noted.
// Setters given the empty text store the empty text, never NULL.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/database.h"
#include "platform/geometry.h"

namespace core::util {

using Text = std::optional<std::string>;

class Store {
public:
    // ---- construction: `documentsDir` holds data.db; `statusUrl` is the
    // deployment setting copied into url_bug and the fallback of getURL.
    Store(std::string documentsDir, std::string statusUrl);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }  // documentsDir + "/data.db"
    [[nodiscard]] Database openDatabase() const;

    // Called once each time the store turns from working to failing (cannot
    // open, read or write the file), with a Spanish text for the user. Not
    // called again until a statement has succeeded in between, so one broken
    // file raises one alert, not one per getter.
    std::function<void(const std::string& message)> onFault;

    // ---- getters (each opens and closes the file)
    [[nodiscard]] Text getJsonUsuario() const;
    [[nodiscard]] Text getJsonBodyUsuario() const;
    // Status URL when none stored; when the file cannot be read, the project
    // URL found this run (getUrlApp), which may be empty, never the status URL.
    [[nodiscard]] std::string getURL() const;
    [[nodiscard]] std::string getURLBug() const;  // empty text when none stored
    [[nodiscard]] Text getProjectUrl() const;     // column url as stored (no fallback)
    [[nodiscard]] Text getIdAlumPrograma() const;
    [[nodiscard]] Text getIdTercero() const;
    [[nodiscard]] Text getCodPeriodo() const;
    [[nodiscard]] Text getCodUsuario() const;
    [[nodiscard]] Text getNumIdentificacion() const;
    [[nodiscard]] Text getCodUnidad() const;
    [[nodiscard]] Text getCodPerfil() const;
    [[nodiscard]] Text getCodCliente() const;
    [[nodiscard]] Text getLogoCliente() const;
    // Colour components 0–255 of the stored colour (default app colour when
    // none, or when it does not hold six hex digits after removing "#").
    [[nodiscard]] int getRcolor() const;
    [[nodiscard]] int getGcolor() const;
    [[nodiscard]] int getBcolor() const;
    // The three components from one read of the file.
    [[nodiscard]] platform::Color appColor() const;

    // ---- setters (each opens and closes the file; identity setters also
    // rebuild the user token over the same connection)
    void setJsonUsuario(std::string_view value);
    void setJsonBody(std::string_view value);
    void setIdAlumPrograma(std::string_view value);
    void setCodUnidad(std::string_view value);
    void setCodUsuario(std::string_view value);        // rebuilds the token
    void setNomUsuario(std::string_view value);        // rebuilds the token
    void setNumIdentificacion(std::string_view value); // rebuilds the token
    void setIdTercero(std::string_view value);         // rebuilds the token
    void setCodPerfil(std::string_view value);         // rebuilds the token
    void setEmpPerfil(std::string_view value);         // rebuilds the token
    void setIdEmpresa(std::string_view value);         // rebuilds the token
    void setCodPeriodo(std::string_view value);        // rebuilds the token
    // nullopt stores the current default app colour.
    void setColorApp(const Text& value);

    // ---- in-memory values of the run
    void setColorDef(std::string value) { colorDef_ = std::move(value); }
    [[nodiscard]] const std::string& getColorDef() const { return colorDef_; }
    void setAppVersion(std::string value) { appVersion_ = std::move(value); }
    [[nodiscard]] const std::string& getAppVersion() const { return appVersion_; }
    void setUrlApp(std::string value) { urlApp_ = std::move(value); }
    [[nodiscard]] const std::string& getUrlApp() const { return urlApp_; }
    [[nodiscard]] const std::string& statusUrl() const { return statusUrl_; }

    // ---- table operations over a handle the caller keeps open (start-up)
    // Creates / migrates the table and refreshes row `id` (skipped when id is 0).
    // Returns the first failure that could not be ignored (for the start-up's
    // "Error inesperado:" alert); ok otherwise.
    DbResult createTableConfiguration(Database& db, int id, std::string_view clientCode, std::string_view logo) const;
    DbResult updateTableConfigurationUrl(Database& db, std::string_view url) const;
    DbResult setJsonUsuarioRenew(Database& db) const;
    // Renames an unreadable data.db to "data.db.damaged-N" (first free N) so
    // a new one can start without losing it; returns the new path, or the
    // empty text when the rename failed.
    [[nodiscard]] std::string setAside() const;

private:
    struct Read {
        Text value{};
        bool failed = false;  // the file could not be opened or read: `value` means nothing
    };
    [[nodiscard]] Read read(std::string_view column) const;
    [[nodiscard]] Text get(std::string_view column) const;
    // createTableConfiguration's statements, inside its transaction.
    DbResult prepareTable(Database& db, int id, std::string_view clientCode, std::string_view logo) const;
    void set(std::string_view column, std::string_view value, bool renewToken);
    void report(const DbResult& result, bool write) const;

    std::string path_, statusUrl_;
    std::string colorDef_ = "#59A654", appVersion_ = "1.3.20", urlApp_;
    mutable bool readFaulty_ = false, writeFaulty_ = false;
};

// Components of "#RRGGBB" (the "#" optional and removed wherever it is);
// nullopt when fewer than six hex digits follow.
[[nodiscard]] std::optional<platform::Color> splitColour(std::string_view colour);

}  // namespace core::util
