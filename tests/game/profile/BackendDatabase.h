#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace backend_testing {

// Read-only looks into a running server's database (WAL: readers never block the server). A statement
// that does not prepare answers no rows, so a test comparing values fails on it rather than throwing.
class Database {
  public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(_db);
            throw std::runtime_error("cannot open " + path);
        }
        sqlite3_busy_timeout(_db, 2000);
    }
    ~Database() { sqlite3_close(_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The first column of every row, as text ("" for NULL).
    std::vector<std::string> Column(const std::string& sql) const {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return values;
    }

    // The first column of the first row; `fallback` when there is no row.
    std::string Value(const std::string& sql, const std::string& fallback = "<no row>") const {
        const std::vector<std::string> values = Column(sql);
        return values.empty() ? fallback : values.front();
    }

    // The number of rows `sql` answers.
    std::size_t Rows(const std::string& sql) const { return Column(sql).size(); }

  private:
    sqlite3* _db = nullptr;
};

}  // namespace backend_testing
