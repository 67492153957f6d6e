/*
 * Runs SQL over one SQLite connection and hands every outcome back as a value. Each run or query
 * compiles its text into a scoped statement, binds the parameters, steps it to the end and
 * finalises it on return. The stored open result outlives a failed open, so later calls on that
 * object repeat the original error.
 */
#include "core/util/database.h"

#include <sqlite3.h>

#include <utility>

namespace core::util {

namespace {

// Finalises a prepared statement when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        // Only the first statement in the text is compiled, as the tail pointer is not asked for.
        // On an error SQLite leaves stmt_ null, which the destructor may still finalise.
        code_ = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] int code() const { return code_; }
    [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

    int bind(const std::vector<Cell>& params) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = int(i) + 1;
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the bytes, so the
            // cells need not outlive the call. An empty string binds as empty text, not as NULL.
            const int rc = params[i] ? sqlite3_bind_text(stmt_, index, params[i]->data(), int(params[i]->size()),
                                                         SQLITE_TRANSIENT)
                                     : sqlite3_bind_null(stmt_, index);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
};

// How long a statement waits for another connection's lock before failing.
constexpr int kBusyTimeoutMs = 250;

Cell cellAt(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The length is asked for after sqlite3_column_text, since that call may convert the value and
    // change its byte count. An explicit length also keeps embedded NUL bytes.
    return std::string(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, column)));
}

}  // namespace

const int Database::kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

Database Database::open(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can return a handle even when opening fails. Its message belongs to that handle,
        // so it is copied before the close.
        DbResult failed{false, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close(db);
        return Database(nullptr, std::move(failed));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return Database(db, {});
}

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), openResult_(std::move(other.openResult_)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        openResult_ = std::move(other.openResult_);
    }
    return *this;
}

void Database::close() {
    // db_ becomes null as the handle is closed, which makes a second close, or the destructor
    // after one, do nothing.
    if (db_) sqlite3_close(std::exchange(db_, nullptr));
}

DbResult Database::failure(int code) const {
    return {false, code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)};
}

DbResult Database::run(std::string_view sql, const std::vector<Cell>& params) {
    // A failed open repeats its own error; a default-constructed or closed object has an ok
    // openResult_ and reports SQLITE_MISUSE instead.
    if (!db_) return openResult_.ok ? DbResult{false, SQLITE_MISUSE, "la base de datos no está abierta"} : openResult_;
    Statement stmt(db_, sql);
    if (stmt.code() != SQLITE_OK) return failure(stmt.code());
    if (const int rc = stmt.bind(params); rc != SQLITE_OK) return failure(rc);
    // Starting at SQLITE_ROW enters the loop; any rows are stepped over and dropped, so the
    // statement runs to completion.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt.get());
    return rc == SQLITE_DONE ? DbResult{} : failure(rc);
}

Query Database::query(std::string_view sql, const std::vector<Cell>& params) {
    Query q;
    if (!db_) {
        q.result = openResult_.ok ? DbResult{false, SQLITE_MISUSE, "la base de datos no está abierta"} : openResult_;
        return q;
    }
    Statement stmt(db_, sql);
    if (stmt.code() != SQLITE_OK) return {failure(stmt.code()), {}, {}};
    if (const int rc = stmt.bind(params); rc != SQLITE_OK) return {failure(rc), {}, {}};
    const int count = sqlite3_column_count(stmt.get());
    // Names are taken before the first step, so a result without rows still has its columns.
    for (int c = 0; c < count; ++c) q.columns.emplace_back(sqlite3_column_name(stmt.get(), c));
    int rc = sqlite3_step(stmt.get());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt.get())) {
        Row row;
        row.reserve(std::size_t(count));
        for (int c = 0; c < count; ++c) row.push_back(cellAt(stmt.get(), c));
        q.rows.push_back(std::move(row));
    }
    // Rows read before the failure stay in q, so result tells whether they are complete.
    if (rc != SQLITE_DONE) q.result = failure(rc);
    return q;
}

DbResult Database::exec(std::string_view sql) {
    if (!db_) return openResult_.ok ? DbResult{false, SQLITE_MISUSE, "la base de datos no está abierta"} : openResult_;
    // sqlite3_exec needs a NUL-terminated string, which a string_view does not promise.
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? DbResult{} : failure(rc);
}

}  // namespace core::util
