// Opening the preferences database (with recovery from damaged or foreign files) and writing
// the per-frame batches to it.
#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out a checkpoint or a player's sqlite3 shell reading the file, short enough
// that a frame waiting on it is a hitch and not a freeze.
constexpr int kBusyTimeoutMs = 250;
// SQLite's own default: the WAL stays around 4 MiB.
constexpr int kCheckpointPages = 1000;
// Commits coming faster than the disk syncs keep overtaking the background checkpoint, so the WAL
// never starts over; past this size the game's thread finishes the copy once (about 1 ms, as the
// background has done most of it) and the WAL stays bounded. The WAL is not truncated when it
// starts over: truncating a large file stalled commits for 20 ms.
constexpr int kWalPagesLimit = 8 * kCheckpointPages;

// Why a file could not be used. Damage means the bytes themselves are wrong (or not ours), so the
// file is moved aside; anything else (permissions, locks, I/O) leaves the file where it is.
struct Failure {
    bool damaged = false;
    std::string reason;
};

struct Opened {
    sqlite3* db = nullptr;
    std::vector<PrefsStore::Entry> entries;
    std::size_t unreadable = 0;
    bool wal = false;
    Failure failure;
};

// While reading the file, SQLITE_ERROR from our fixed statements can only come from its content
// (an unknown collation or virtual-table module in someone else's schema, for instance).
bool IsDamage(int rc, bool reading) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        case SQLITE_ERROR:
            return reading;
        default:
            return false;
    }
}

Failure SqliteFailure(sqlite3* db, int rc, bool reading) {
    return {IsDamage(rc, reading), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Runs one statement to the end, keeping column 0 of each row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!rows) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows->emplace_back(text ? text : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// The table must be exactly ours; a same-named table with other columns belongs to someone else.
Failure CheckSchema(sqlite3* db, bool* empty) {
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    std::vector<std::string> names;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        names.emplace_back(name ? name : "");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return SqliteFailure(db, rc, true);

    *empty = names.empty();
    if (names.empty()) return {};
    if (names.size() != 1 || names[0] != "prefs") {
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
        return {true, OneLine("it holds another program's tables: " + list)};
    }

    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        columns.emplace_back(name ? name : "");
        if (columns.back() == "key") keyIsPrimary = sqlite3_column_int(stmt, 5) == 1;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return SqliteFailure(db, rc, true);
    if (columns != std::vector<std::string>{"key", "type", "value"} || !keyIsPrimary)
        return {true, "its prefs table has other columns than ours"};
    return {};
}

// Text with its length: keys and values may hold NUL bytes.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// A row whose value does not fit its type (edited by hand, say) is skipped: it reads as the default.
bool ReadRow(sqlite3_stmt* stmt, PrefsStore::Entry* entry) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return false;
    entry->key = ColumnText(stmt, 0);
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const std::string_view type = typeText ? typeText : "";
    const int valueType = sqlite3_column_type(stmt, 2);

    if (type == "int" && valueType == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        entry->value = static_cast<int>(v);
        return true;
    }
    if (type == "float") {
        // SQLite keeps a NaN as NULL.
        if (valueType == SQLITE_NULL) {
            entry->value = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return false;
        const double v = sqlite3_column_double(stmt, 2);
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return false;
        entry->value = static_cast<float>(v);
        return true;
    }
    if (type == "string" && valueType == SQLITE_TEXT) {
        entry->value = ColumnText(stmt, 2);
        return true;
    }
    return false;
}

Failure LoadRows(sqlite3* db, Opened* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    PrefsStore::Entry entry;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (ReadRow(stmt, &entry))
            out->entries.push_back(std::move(entry));
        else
            ++out->unreadable;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return SqliteFailure(db, rc, true);
    return {};
}

Failure CheckAndLoad(sqlite3* db, Opened* out) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Checked before anything writes to the file, so damage is judged on what was found.
    std::vector<std::string> check;
    int rc = Query(db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    if (check != std::vector<std::string>{"ok"}) {
        std::string found;
        for (std::size_t i = 0; i < check.size() && i < 3; ++i) found += (i ? "; " : "") + check[i];
        return {true, OneLine("the integrity check found: " + found)};
    }

    bool empty = false;
    if (Failure f = CheckSchema(db, &empty); !f.reason.empty()) return f;

    // WAL with synchronous=NORMAL makes a commit one append without fsync; a crash loses at most
    // the last commits, never the file. A read-only file cannot switch, but it is still read (its
    // writes fail until the player fixes it).
    std::vector<std::string> mode;
    rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
    if (IsDamage(rc, true)) return SqliteFailure(db, rc, true);
    out->wal = rc == SQLITE_OK && mode == std::vector<std::string>{"wal"};
    if (!out->wal)
        Log::Warn("Preferences use journal mode {} instead of WAL ({}).", mode.empty() ? "?" : mode[0],
                  rc == SQLITE_OK ? "the file system does not allow it" : sqlite3_errmsg(db));
    Query(db, "PRAGMA synchronous=NORMAL");

    if (empty) {
        rc = Query(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        if (rc != SQLITE_OK) return SqliteFailure(db, rc, false);
        return {};
    }
    return LoadRows(db, out);
}

// Creates the file ourselves so that it, and the -wal and -shm SQLite copies its mode to, are 0600.
Failure CreateIfMissing(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {true, "it is not a regular file"};
        return {};
    }
    if (errno != ENOENT) return {false, std::strerror(errno)};
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return {false, std::string("cannot create it: ") + std::strerror(errno)};
    if (fd >= 0) ::close(fd);
    return {};
}

Opened OpenDatabase(const fs::path& file) {
    Opened out;
    out.failure = CreateIfMissing(file);
    if (!out.failure.reason.empty()) return out;

    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: the file exists by now, made with our mode.
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        out.failure = SqliteFailure(db, rc, false);
        sqlite3_close_v2(db);
        return out;
    }
    out.failure = CheckAndLoad(db, &out);
    if (!out.failure.reason.empty()) {
        sqlite3_close_v2(db);
        out.entries.clear();
        return out;
    }
    out.db = db;
    return out;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Keeps the damaged file (the player may want it back) under a name no later start will reuse.
// Its -wal goes along, so the copy stays readable and cannot leak into the fresh file.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    *aside = base;
    for (int n = 2; fs::exists(*aside, ec) || fs::exists(aside->string() + "-wal", ec); ++n)
        *aside = base + "-" + std::to_string(n);
    fs::rename(file, *aside, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, aside->string() + "-wal", ec);
    if (ec) fs::remove(wal, ec);
    fs::remove(file.string() + "-shm", ec);
    return true;
}

constexpr const char* kMemoryOnly = "preferences are kept in memory only this time.";

}  // namespace

class SqlitePrefs::Checkpointer {
  public:
    // Null when no second connection or thread can be had; SQLite then checkpoints in Commit.
    static std::unique_ptr<Checkpointer> Start(const std::string& file, sqlite3* writer) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        // A connection only learns that the file is in WAL mode when it first reads it.
        if (Query(db, "SELECT count(*) FROM sqlite_master") != SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        std::unique_ptr<Checkpointer> c(new Checkpointer(db));
        try {
            c->thread_ = std::thread([raw = c.get()] { raw->Run(); });
        } catch (const std::system_error&) {
            return nullptr;
        }
        // Replaces SQLite's automatic checkpoint, which would run inside the game's commit.
        sqlite3_wal_hook(writer, &Checkpointer::OnCommit, c.get());
        return c;
    }

    ~Checkpointer() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        sqlite3_close_v2(db_);
    }

  private:
    explicit Checkpointer(sqlite3* db) : db_(db) {}

    // Runs on the game's thread after each commit, with the WAL's size in pages. While the WAL is
    // big every commit asks again: a checkpoint only lets the WAL start over if it copied all of
    // it, which happens in the first gap between commits longer than the checkpoint.
    static int OnCommit(void* self, sqlite3* writer, const char*, int walPages) {
        if (walPages >= kWalPagesLimit) {
            sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else if (walPages >= kCheckpointPages) {
            auto* c = static_cast<Checkpointer*>(self);
            {
                std::lock_guard lock(c->mutex_);
                c->due_ = true;
            }
            c->wake_.notify_one();
        }
        return SQLITE_OK;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) return;
            due_ = false;
            lock.unlock();
            // PASSIVE never waits for the game's writes; whatever it cannot copy now waits for the next one.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stop_ = false;
    std::thread thread_;
};

SqlitePrefs::SqlitePrefs() = default;

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& dir) {
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
    if (!Paths::EnsurePrivateDir(dir)) {
        Log::Error("The data directory {} cannot be created; {}", dir.string(), kMemoryOnly);
        return store;
    }
    store->TakeLock(dir);
    if (store->lockFd_ < 0) return store;
    store->Attach(dir / kFileName);
    return store;
}

void SqlitePrefs::TakeLock(const std::filesystem::path& dir) {
    const fs::path lockPath = dir / kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("The lock file {} cannot be opened ({}); {}", lockPath.string(), std::strerror(errno),
                   kMemoryOnly);
        return;
    }
    // flock belongs to this open file (SQLite's fcntl locks never touch it), and the kernel lets go
    // of it when the game dies in any way.
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            ::close(fd);
            throw StoreLockedError("Kickstand is already running with the data in " + dir.string() +
                                   "; close it first.");
        }
        // A filesystem without flock: SQLite's own locking still keeps the file sound.
        Log::Warn("The lock file {} cannot be locked ({}); going on without it.", lockPath.string(),
                  std::strerror(err));
    }
    lockFd_ = fd;
}

void SqlitePrefs::Attach(const std::filesystem::path& file) {
    file_ = file.string();
    Opened opened = OpenDatabase(file);
    if (opened.failure.damaged) {
        fs::path aside;
        std::string error;
        if (!MoveAside(file, &aside, &error)) {
            Log::Error("The preferences file {} cannot be used ({}) nor moved aside ({}); {}", file_,
                       opened.failure.reason, error, kMemoryOnly);
            return;
        }
        Log::Error(
            "The preferences file {} cannot be used ({}); it was moved to {} and the game starts "
            "with fresh preferences.",
            file_, opened.failure.reason, aside.string());
        opened = OpenDatabase(file);
    }
    if (!opened.db) {
        Log::Error("The preferences file {} cannot be opened ({}); {}", file_, opened.failure.reason,
                   kMemoryOnly);
        return;
    }
    db_ = opened.db;
    if (!Prepare()) {
        Log::Error("The preferences file {} cannot be written ({}); {}", file_, sqlite3_errmsg(db_),
                   kMemoryOnly);
        CloseDatabase();
        return;
    }
    if (opened.wal) checkpointer_ = Checkpointer::Start(file_, db_);
    if (opened.unreadable)
        Log::Info("{} preferences in {} have values of the wrong type and read as their defaults.",
                  opened.unreadable, file_);
    Load(std::move(opened.entries));
}

bool SqlitePrefs::Prepare() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    // INSERT OR REPLACE rather than an upsert: older system SQLite builds (Android) lack ON CONFLICT.
    return prepare("BEGIN IMMEDIATE", &begin_) && prepare("COMMIT", &commit_) &&
           prepare("ROLLBACK", &rollback_) &&
           prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &upsert_);
}

SqlitePrefs::~SqlitePrefs() {
    CloseDatabase();
    // Only now: a second game must not get in while this one is still closing the file.
    if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePrefs::CloseDatabase() {
    if (checkpointer_) {
        sqlite3_wal_hook(db_, nullptr, nullptr);
        checkpointer_.reset();  // first, so that closing db_ is the last connection and tidies the WAL away
    }
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqlitePrefs::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc;
}

int SqlitePrefs::Upsert(const Entry& entry) {
    // The batch outlives the step, so its text is bound without copying.
    int rc = sqlite3_bind_text64(upsert_, 1, entry.key.data(), entry.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int valueRc = SQLITE_OK;
    if (const int* i = std::get_if<int>(&entry.value)) {
        sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
        valueRc = sqlite3_bind_int64(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
        valueRc = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const auto& s = std::get<std::string>(entry.value);
        sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
        valueRc = sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    // A value SQLite refuses (longer than its length limit) must fail the batch, not store NULL.
    if (rc == SQLITE_OK) rc = valueRc;
    if (rc == SQLITE_OK) rc = Step(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

bool SqlitePrefs::WriteBatch(const std::vector<Entry>& batch) {
    if (!db_) return true;  // memory only: nothing to write, and nothing to complain about every frame
    int rc = Step(begin_);
    for (std::size_t i = 0; rc == SQLITE_DONE && i < batch.size(); ++i) rc = Upsert(batch[i]);
    if (rc == SQLITE_DONE) rc = Step(commit_);
    if (rc == SQLITE_DONE) {
        writeFailing_ = false;
        return true;
    }
    const std::string why = sqlite3_errmsg(db_);
    // SQLite may have rolled back on its own (a full disk does that).
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    if (!writeFailing_) Log::Info("Writing preferences to {} failed: {}", file_, why);
    writeFailing_ = true;
    return false;
}

}  // namespace ks
