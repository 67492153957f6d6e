/*
 * Runs SQL on one SQLite connection and turns result rows into JSON. Queries go through prepare(),
 * which compiles and binds, then are stepped, with rowOf() converting each row; script() bypasses
 * this for SQL without parameters. Statements are owned by a smart pointer local to each call, so
 * they are finalized even when fail() throws, and none is left open when the connection closes.
 */
#include "db.h"

#include <memory>
#include <stdexcept>

#include <sqlite3.h>

namespace demo {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The message is copied into the exception before unwinding finalizes the statement, and the SQL
// is cut to 120 characters to keep it short.
[[noreturn]] void fail(sqlite3* db, std::string_view sql) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + std::string(sql.substr(0, 120)));
}

Statement prepare(sqlite3* db, std::string_view sql, const SqlArgs& args) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &raw, nullptr) != SQLITE_OK) fail(db, sql);
    // Ownership is taken before binding, so a failed bind still releases the statement.
    Statement stmt(raw);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1. An argument with no matching parameter makes the bind
        // fail, while a parameter with no argument stays NULL.
        const int index = int(i) + 1;
        const int rc = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(raw, index);
                else if constexpr (std::is_same_v<T, std::int64_t>) return sqlite3_bind_int64(raw, index, v);
                else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(raw, index, v);
                else return sqlite3_bind_text(raw, index, v.data(), int(v.size()), SQLITE_TRANSIENT);
            },
            args[i]);
        if (rc != SQLITE_OK) fail(db, sql);
    }
    return stmt;
}

// The boolean form applies to numeric values only; text keeps its type. NULL and blobs both become
// null, which rowOf() leaves out.
Json columnValue(sqlite3_stmt* stmt, int i, bool asBool) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        if (asBool) return sqlite3_column_int64(stmt, i) != 0;
        return sqlite3_column_int64(stmt, i);
    case SQLITE_FLOAT:
        if (asBool) return sqlite3_column_double(stmt, i) != 0.0;
        return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                           std::size_t(sqlite3_column_bytes(stmt, i)));
    default:
        return nullptr;
    }
}

Json rowOf(sqlite3_stmt* stmt) {
    Json row = Json::object();
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        std::string name = sqlite3_column_name(stmt, i);
        // The marker is stripped from the key, and a column named just ":b" keeps its name.
        const bool asBool = name.size() > 2 && name.ends_with(":b");
        if (asBool) name.resize(name.size() - 2);
        auto value = columnValue(stmt, i, asBool);
        if (!value.is_null()) row[name] = std::move(value);
    }
    return row;
}

}  // namespace

Db::Db(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that holds the message and must be closed here,
        // since the destructor does not run when the constructor throws.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Waits up to two seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite sets this per connection, so it has to be repeated at each open.
    script("PRAGMA foreign_keys = ON");
}

Db::~Db() { sqlite3_close(db_); }

void Db::script(std::string_view sql) {
    char* error = nullptr;
    // sqlite3_exec needs a terminated string, which a string_view does not promise, and it runs
    // several statements in one call.
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message + " in: " + std::string(sql.substr(0, 120)));
    }
}

Json Db::rows(std::string_view sql, const SqlArgs& args) {
    const auto stmt = prepare(db_, sql, args);
    Json out = Json::array();
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) return out;
        if (rc != SQLITE_ROW) fail(db_, sql);
        out.push_back(rowOf(stmt.get()));
    }
}

Json Db::row(std::string_view sql, const SqlArgs& args) {
    // All rows are fetched before the first is kept, so a query that can match many should carry
    // its own LIMIT.
    auto all = rows(sql, args);
    return all.empty() ? Json() : std::move(all.front());
}

std::int64_t Db::run(std::string_view sql, const SqlArgs& args) {
    const auto stmt = prepare(db_, sql, args);
    const int rc = sqlite3_step(stmt.get());
    // Only one step is taken, so a statement that returns rows is accepted but its rows are
    // discarded.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db_, sql);
    return sqlite3_changes(db_);
}

std::int64_t Db::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

}  // namespace demo
