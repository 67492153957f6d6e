#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace demo {

using Json = nlohmann::json;
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlArgs = std::vector<SqlValue>;

// The service's one SQLite connection. Statements take bound parameters only.
//
// Rows come back as JSON objects keyed by column name, the way replies carry them. A NULL column is left
// out of its row, because the app reads an absent field differently from an empty one. A column alias
// ending in ":b" turns an integer into a JSON boolean ("ind_defecto:b" -> "ind_defecto": true).
//
// SQL failures are programming errors here (the schema is ours), so they throw std::runtime_error; the
// request boundary turns that into a refusal and keeps serving.
class Db {
public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void script(std::string_view sql);
    [[nodiscard]] Json rows(std::string_view sql, const SqlArgs& args = {});
    [[nodiscard]] Json row(std::string_view sql, const SqlArgs& args = {});  // first row, or null
    std::int64_t run(std::string_view sql, const SqlArgs& args = {});       // returns changed rows
    [[nodiscard]] std::int64_t lastInsertId() const;

    // Runs `body` inside BEGIN/COMMIT; an exception rolls back and propagates.
    template <class Body>
    void transaction(Body&& body) {
        script("BEGIN IMMEDIATE");
        try {
            body();
        } catch (...) {
            script("ROLLBACK");
            throw;
        }
        script("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace demo
