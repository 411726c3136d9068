// The preference store on disk: one SQLite database (WAL) with one table (key, type, value).
// A file that is not ours is moved aside and replaced, so the game always starts; a second game
// on the same data directory is refused through a lock file.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ks {

// Another running game holds the data directory.
class StoreLockedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SqlitePrefs : public PrefsStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kLockName = "prefs.lock";

    // Opens (or creates) dir/prefs.sqlite3. Throws StoreLockedError when another game holds dir.
    // Any other problem is logged and ends in a working store (a fresh file, or memory only).
    // While open, a persistent store keeps one helper thread for WAL checkpoints.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& dir);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // False when the game runs on memory only because no file could be used.
    bool persistent() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }

  protected:
    bool WriteBatch(const std::vector<Entry>& batch) override;

  private:
    class Checkpointer;

    SqlitePrefs();
    void TakeLock(const std::filesystem::path& dir);
    void Attach(const std::filesystem::path& file);
    bool Prepare();
    void CloseDatabase();
    int Step(sqlite3_stmt* statement);
    int Upsert(const Entry& entry);

    sqlite3* db_ = nullptr;
    // Prepared once: a commit per frame must not pay for parsing SQL.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Copies the WAL back into the file on its own thread: that step fsyncs, and on the game's
    // thread it would cost a frame every few hundred commits.
    std::unique_ptr<Checkpointer> checkpointer_;
    std::string file_;
    bool writeFailing_ = false;  // the reason of a failing streak is logged once
    int lockFd_ = -1;
};

}  // namespace ks
