// The preference store on disk: one SQLite database (WAL) with a table prefs(key, type, value),
// and prefs_set_aside for stored values the game could not read, kept when it replaces them.
// A damaged or foreign file is moved aside and every row that can still be read is carried into a
// fresh one. A file the game cannot write is read as far as it can be; writes wait in memory and
// are saved once it can be written again. A second game on the same data directory is refused
// through a lock file.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
    // Any other problem is logged and ends in a working store; saveStatus() tells why it cannot
    // be written, if it cannot. While open, a persistent store keeps one helper thread for WAL
    // checkpoints.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& dir);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    // False while the file cannot be written (writes wait in memory).
    bool persistent() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    // How long a store that cannot write waits between attempts to open its file again.
    void SetRetryInterval(std::chrono::milliseconds every) {
        retryEvery_ = every;
        nextRetry_ = std::chrono::steady_clock::now() + every;
    }

  protected:
    SaveProblem WriteBatch(const std::vector<Entry>& batch) override;
    void BeforeCommit() override;

  private:
    class Checkpointer;
    struct Found;
    enum class LockResult { Taken, Held, Skipped };

    SqlitePrefs();
    LockResult TakeLock(bool quiet);
    // Opens the file for writing (salvaging a damaged one); when it cannot, reads what it can.
    // Returns whether the file can be written.
    bool Connect(Found* found, bool starting);
    void SetAside(const std::vector<Entry>& entries);
    int KeepAside(const std::string& key, const std::string& at);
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
    std::filesystem::path dir_;
    std::string file_;
    bool writeFailing_ = false;  // the reason of a failing streak is logged once
    int lockFd_ = -1;
    bool lockSkipped_ = false;  // the lock file cannot be opened: going on without it

    // While the file cannot be written: why, when to try again, and each row as it was read, so
    // that a write is saved only over the value the game saw.
    bool retrying_ = false;
    SaveProblem problem_ = SaveProblem::None;
    std::chrono::milliseconds retryEvery_{2000};
    std::chrono::steady_clock::time_point nextRetry_{};
    std::map<std::string, std::string> baseline_;
    // Keys whose stored row the game cannot read exactly: kept aside when first replaced.
    std::set<std::string> oddKeys_;
};

}  // namespace ks
