#pragma once

// A thin RAII layer over the SQLite C API: one open connection, prepared
// statements with bound text parameters, and errors as values. Nothing here
// ever splices a value into SQL text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace core::util {

// A column value as read: NULL is nullopt, everything else its text.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct DbResult {
    bool ok = true;
    int code = 0;         // SQLite result code of the failure
    std::string message;  // SQLite's text of the failure
    explicit operator bool() const { return ok; }
};

struct Query {
    DbResult result;
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

class Database {
public:
    // ---- construction: opens (creating when missing) the file at `path`.
    static Database open(const std::string& path);
    static const int kOpenFlags;  // sqlite3_open_v2's flags for every open
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] bool isOpen() const { return db_ != nullptr; }
    [[nodiscard]] const DbResult& openResult() const { return openResult_; }
    void close();

    // ---- statements: `params` bind to ?1, ?2 … as text; nullopt binds NULL.
    DbResult run(std::string_view sql, const std::vector<Cell>& params = {});
    [[nodiscard]] Query query(std::string_view sql, const std::vector<Cell>& params = {});
    // Several statements without parameters (schema work only).
    DbResult exec(std::string_view sql);

private:
    explicit Database(sqlite3* db, DbResult openResult) : db_(db), openResult_(std::move(openResult)) {}
    [[nodiscard]] DbResult failure(int code) const;

    sqlite3* db_ = nullptr;
    DbResult openResult_;
};

}  // namespace core::util
