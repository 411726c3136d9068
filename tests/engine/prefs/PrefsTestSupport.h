// Shared by the preference tests: a throw-away data directory, raw file access, and a way to
// reach the database behind the store's back, as another program or a damaged disk would.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace kstest {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kickstand-prefs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a connection; returns column 0 of every row, and "error: ..." if a statement fails.
inline std::vector<std::string> Sql(sqlite3* db, const std::string& sql) {
    std::vector<std::string> rows;
    const char* tail = sql.c_str();
    while (*tail) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) {
            rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
            break;
        }
        if (!stmt) continue;  // trailing whitespace
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.emplace_back(text ? text : "NULL");
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
            break;
        }
    }
    return rows;
}

// The same through a connection of its own, as another program would open the file.
inline std::vector<std::string> Sql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout(db, 1000);
    auto rows = Sql(db, sql);
    sqlite3_close(db);
    return rows;
}

inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// Log lines at a level ("error", "info") that contain the text.
inline int CountLog(const std::string& level, const std::string& text) {
    int n = 0;
    for (const auto& line : ks::Log::Recent())
        if (line.rfind(level + ": ", 0) == 0 && line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace kstest
