// Opening the preferences database (with recovery from damaged or foreign files) and writing
// the per-frame batches to it.
#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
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
// file is moved aside; anything else (permissions, locks, I/O, a full disk) leaves the file where
// it is, and `problem` says in the player's terms why it cannot be written.
struct Failure {
    bool damaged = false;
    std::string reason;
    int rc = SQLITE_OK;
    int sysErrno = 0;
};

// An exact copy of one column's value, which outlives its statement.
struct ValueDeleter {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using SqlValue = std::unique_ptr<sqlite3_value, ValueDeleter>;

// One row as found in a file: its key as text and its type and value exactly as stored, so that a
// salvage copies what it cannot interpret without changing it.
struct RawRow {
    std::string key;
    SqlValue type, value;
};

struct Opened {
    sqlite3* db = nullptr;
    std::vector<RawRow> rows;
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
    return {IsDamage(rc, reading), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc,
            db ? sqlite3_system_errno(db) : 0};
}

bool Exists(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// Puts a failure in the player's terms. `otherwise` is the answer when nothing points elsewhere.
SaveProblem Classify(const Failure& f, const fs::path& file, SaveProblem otherwise) {
    const int code = f.rc & 0xff;
    if (code == SQLITE_FULL || f.sysErrno == ENOSPC || f.sysErrno == EDQUOT) return SaveProblem::DiskFull;
    if (f.sysErrno == EROFS) return SaveProblem::ReadOnly;
    const fs::path wal = file.string() + "-wal";
    if ((Exists(file) && ::access(file.c_str(), R_OK) != 0) ||
        (Exists(wal) && ::access(wal.c_str(), R_OK) != 0))
        return SaveProblem::Unreadable;
    const fs::path dir = file.parent_path();
    if (Exists(dir) && ::access(dir.c_str(), W_OK) != 0) return SaveProblem::ReadOnly;
    if (code == SQLITE_READONLY || (Exists(file) && ::access(file.c_str(), W_OK) != 0))
        return SaveProblem::ReadOnlyFile;
    struct statvfs vfs {};
    if (::statvfs(Exists(dir) ? dir.c_str() : "/", &vfs) == 0 && vfs.f_bavail == 0)
        return SaveProblem::DiskFull;
    return otherwise;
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

// SQLite's rules for the affinity a declared column type gives.
char Affinity(std::string declared) {
    for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    if (has("INT")) return 'i';
    if (has("CHAR") || has("CLOB") || has("TEXT")) return 't';
    if (declared.empty() || has("BLOB")) return 'b';
    if (has("REAL") || has("FLOA") || has("DOUB")) return 'r';
    return 'n';
}

// Our table is prefs(key TEXT PRIMARY KEY, type TEXT, value): keys compared byte for byte, values
// kept as given. Whatever else the file holds (indexes, other tables) is left alone, unless it
// changes what our writes do: a unique index beside the key would make a write delete other rows.
Failure CheckSchema(sqlite3* db, bool* empty) {
    std::vector<std::string> others;
    int rc = Query(db,
                   "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND type = "
                   "'table' AND name NOT IN ('prefs', 'prefs_set_aside')",
                   &others);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    std::vector<std::string> ours;
    rc = Query(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", &ours);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);

    *empty = ours.empty() && others.empty();
    if (ours.empty()) {
        if (others.empty()) return {};
        std::string list;
        for (const auto& n : others) list += (list.empty() ? "" : ", ") + n;
        return {true, OneLine("it holds another program's tables: " + list)};
    }
    if (ours != std::vector<std::string>{"table"}) return {true, "its prefs is not a table"};

    std::vector<std::string> columns;
    rc = Query(db, "SELECT name FROM pragma_table_info('prefs')", &columns);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    std::sort(columns.begin(), columns.end());
    if (columns != std::vector<std::string>{"key", "type", "value"})
        return {true, "its prefs table has other columns than ours"};
    struct Expected {
        const char* name;
        char affinity;
        bool primary;
    };
    for (const Expected& want :
         {Expected{"key", 't', true}, Expected{"type", 't', false}, Expected{"value", 'b', false}}) {
        const char* declared = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primary = 0, autoIncrement = 0;
        rc = sqlite3_table_column_metadata(db, "main", "prefs", want.name, &declared, &collation, &notNull,
                                           &primary, &autoIncrement);
        if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
        if (Affinity(declared ? declared : "") != want.affinity || (primary != 0) != want.primary ||
            (want.primary && sqlite3_stricmp(collation ? collation : "BINARY", "BINARY") != 0))
            return {true,
                    OneLine(std::string("its prefs table declares the column ") + want.name + " as " +
                            (declared && *declared ? declared : "untyped") + (primary ? " PRIMARY KEY" : "") +
                            " COLLATE " + (collation ? collation : "BINARY"))};
    }
    std::vector<std::string> uniques;
    rc = Query(db, "SELECT name FROM pragma_index_list('prefs') WHERE \"unique\" AND origin <> 'pk'",
               &uniques);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    if (!uniques.empty())
        return {true, OneLine("its prefs table has a unique index of its own: " + uniques[0])};
    return {};
}

// Reads rows of `key, type, value` from a statement into `rows`, keeping the last of a key. With
// `textKeysOnly`, rows whose key is not text are left out (the game's writes would never replace
// them); a salvage takes any key that has a text form.
int ScanRows(sqlite3* db, const char* sql, bool textKeysOnly, std::map<std::string, RawRow>* rows,
             std::size_t* skipped) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int keyType = sqlite3_column_type(stmt, 0);
        if (keyType == SQLITE_NULL || (textKeysOnly && keyType != SQLITE_TEXT)) {
            ++*skipped;
            continue;
        }
        // Text with its length: keys and values may hold NUL bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        RawRow row;
        row.key.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        row.type.reset(sqlite3_value_dup(sqlite3_column_value(stmt, 1)));
        row.value.reset(sqlite3_value_dup(sqlite3_column_value(stmt, 2)));
        if (!row.type || !row.value) {
            rc = SQLITE_NOMEM;
            break;
        }
        std::string key = row.key;
        (*rows)[std::move(key)] = std::move(row);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::vector<RawRow> Flatten(std::map<std::string, RawRow> rows) {
    std::vector<RawRow> out;
    out.reserve(rows.size());
    for (auto& [key, row] : rows) out.push_back(std::move(row));
    return out;
}

// Reads every row that can still be read from a file that may be damaged: from the front until
// the scan meets a bad page, then from the back up to it. A damaged page costs only its own rows.
std::vector<RawRow> Salvage(sqlite3* db, bool* complete) {
    // Lets SQLite go past a schema that points at missing pages (a truncated file, say); the
    // connection writes nothing.
    Query(db, "PRAGMA writable_schema=ON");
    std::map<std::string, RawRow> rows;
    std::size_t skipped = 0;
    int rc = ScanRows(db, "SELECT key, type, value FROM prefs NOT INDEXED", false, &rows, &skipped);
    *complete = rc == SQLITE_OK;
    if (!*complete) {
        std::map<std::string, RawRow> tail;
        ScanRows(db, "SELECT key, type, value FROM prefs NOT INDEXED ORDER BY rowid DESC", false, &tail,
                 &skipped);
        for (auto& [key, row] : tail) rows.try_emplace(key, std::move(row));
    }
    return Flatten(std::move(rows));
}

// How a stored row reads in the game.
enum class Fit { Exact, Clamped, Unfit };

// A value that does not fit its type (edited by hand, say) reads as the default; an int beyond
// 32 bits reads as the nearest int. Either way the stored row is kept aside before the game
// replaces it.
Fit Decode(const RawRow& row, PrefsStore::Value* value) {
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_value_text(row.type.get()));
    const std::string_view type = typeText ? typeText : "";
    sqlite3_value* v = row.value.get();
    const int valueType = sqlite3_value_type(v);

    if (type == "int" && valueType == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        constexpr sqlite3_int64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        *value = static_cast<int>(std::clamp(i, lo, hi));
        return i < lo || i > hi ? Fit::Clamped : Fit::Exact;
    }
    if (type == "float") {
        // SQLite keeps a NaN as NULL.
        if (valueType == SQLITE_NULL) {
            *value = std::numeric_limits<float>::quiet_NaN();
            return Fit::Exact;
        }
        if (valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) return Fit::Unfit;
        const double d = sqlite3_value_double(v);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return Fit::Unfit;
        *value = static_cast<float>(d);
        return Fit::Exact;
    }
    if (type == "string" && valueType == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        *value = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        return Fit::Exact;
    }
    return Fit::Unfit;
}

// What a row held, exactly: two reads of one file agree on it only if nothing changed.
std::string Signature(const RawRow& row) {
    std::string sig;
    for (sqlite3_value* v : {row.type.get(), row.value.get()}) {
        const int t = sqlite3_value_type(v);
        sig += static_cast<char>('0' + t);
        if (t == SQLITE_INTEGER) {
            sig += std::to_string(sqlite3_value_int64(v));
        } else if (t == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            sig.append(reinterpret_cast<const char*>(&d), sizeof d);
        } else if (t != SQLITE_NULL) {
            const void* bytes = t == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
            sig += std::to_string(sqlite3_value_bytes(v)) + ":";
            if (bytes)
                sig.append(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_value_bytes(v)));
        }
        sig += '|';
    }
    return sig;
}

Failure LoadRows(sqlite3* db, Opened* out) {
    std::map<std::string, RawRow> rows;
    std::size_t skipped = 0;
    const int rc = ScanRows(db, "SELECT key, type, value FROM prefs", true, &rows, &skipped);
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, true);
    if (skipped) Log::Info("{} rows in the preferences have no text key and are left as they are.", skipped);
    out->rows = Flatten(std::move(rows));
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
    // the last commits, never the file.
    std::vector<std::string> mode;
    rc = Query(db, "PRAGMA journal_mode=WAL", &mode);
    if (IsDamage(rc, true)) return SqliteFailure(db, rc, true);
    out->wal = rc == SQLITE_OK && mode == std::vector<std::string>{"wal"};
    if (!out->wal)
        Log::Warn("Preferences use journal mode {} instead of WAL ({}).", mode.empty() ? "?" : mode[0],
                  rc == SQLITE_OK ? "the file system does not allow it" : sqlite3_errmsg(db));
    Query(db, "PRAGMA synchronous=NORMAL");

    if (!empty) {
        std::vector<std::string> has;
        if (Query(db, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", &has) == SQLITE_OK && !has.empty())
            return LoadRows(db, out);
    }
    rc = Query(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
    if (rc != SQLITE_OK) return SqliteFailure(db, rc, false);
    return {};
}

// Creates the file ourselves so that it, and the -wal and -shm SQLite copies its mode to, are 0600.
Failure CreateIfMissing(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {true, "it is not a regular file"};
        return {};
    }
    if (errno != ENOENT) return {false, std::strerror(errno), SQLITE_CANTOPEN, errno};
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return {false, std::string("cannot create it: ") + std::strerror(errno), SQLITE_CANTOPEN, errno};
    if (fd >= 0) ::close(fd);
    return {};
}

// Opens the file for writing. On damage the connection stays open long enough to salvage its rows.
Opened OpenDatabase(const fs::path& file) {
    Opened out;
    out.failure = CreateIfMissing(file);
    if (!out.failure.reason.empty()) return out;

    // SQLite gives its -wal and -shm the file's mode, so a read-only file opened for writing would
    // leave read-only copies behind that fail every write after the player fixes the file. A read
    // is done by the fallback instead, which creates nothing; copies left by an older start are
    // made writable again.
    if (::access(file.c_str(), R_OK) != 0)
        return {nullptr, {}, false, {false, std::strerror(errno), SQLITE_CANTOPEN, errno}};
    if (::access(file.c_str(), W_OK) != 0)
        return {nullptr, {}, false, {false, "it is read-only", SQLITE_READONLY, errno}};
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string copy = file.string() + suffix;
        if (Exists(copy) && ::access(copy.c_str(), R_OK) == 0 && ::access(copy.c_str(), W_OK) != 0)
            ::chmod(copy.c_str(), 0600);
    }

    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: the file exists by now, made with our mode.
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK || sqlite3_db_readonly(db, "main") == 1) {
        out.failure = rc != SQLITE_OK ? SqliteFailure(db, rc, false)
                                      : Failure{false, "it is read-only", SQLITE_READONLY, EACCES};
        sqlite3_close_v2(db);
        return out;
    }
    out.failure = CheckAndLoad(db, &out);
    if (!out.failure.reason.empty()) {
        if (out.failure.damaged) {
            bool complete = false;
            out.rows = Salvage(db, &complete);
        } else {
            out.rows.clear();
        }
        sqlite3_close_v2(db);
        return out;
    }
    out.db = db;
    return out;
}

// A file URI for SQLite: everything but plain path characters is percent-escaped.
std::string FileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// Reads what can be read from a file the game cannot write, never changing it: first through
// SQLite's locks with the WAL index in memory (no -shm needed), then, when even that fails (an
// unreadable -wal, another program's exclusive lock), the main file alone.
bool ReadWithoutWriting(const fs::path& file, std::vector<RawRow>* rows, bool* withoutWal) {
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            rc = Query(db, "PRAGMA locking_mode=EXCLUSIVE");
        }
        std::vector<std::string> probe;
        if (rc == SQLITE_OK) rc = Query(db, "SELECT count(*) FROM sqlite_master", &probe);
        if (rc == SQLITE_OK) {
            bool complete = false;
            *rows = Salvage(db, &complete);
            *withoutWal = std::strstr(query, "immutable") != nullptr;
            sqlite3_close_v2(db);
            return true;
        }
        sqlite3_close_v2(db);
    }
    return false;
}

// Copies salvaged rows into the fresh file, as found, in one transaction; values are bound, never
// spliced into SQL.
bool Carry(sqlite3* db, const std::vector<RawRow>& rows) {
    if (Query(db, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
    sqlite3_stmt* insert = nullptr;
    int rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                &insert, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
        const RawRow& row = rows[i];
        sqlite3_bind_text64(insert, 1, row.key.data(), row.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_value(insert, 2, row.type.get());
        sqlite3_bind_value(insert, 3, row.value.get());
        rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK && Query(db, "COMMIT") == SQLITE_OK) return true;
    Query(db, "ROLLBACK");
    return false;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::string UtcTime() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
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

// Set-aside values: rows the game could not read, kept with the time before a write replaced them.
constexpr const char* kSetAsideTable =
    "CREATE TABLE IF NOT EXISTS prefs_set_aside(key TEXT, type TEXT, value, at TEXT NOT NULL)";

std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    for (std::size_t i = 0; i < keys.size() && i < 10; ++i) list += (i ? ", " : "") + keys[i];
    if (keys.size() > 10) list += ", ...";
    return OneLine(list);
}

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

// What one attempt at opening the file found, decoded for the store.
struct SqlitePrefs::Found {
    std::vector<Entry> entries;                     // the rows the game can read
    std::map<std::string, std::string> signatures;  // every row with a key, exactly as found
    std::vector<std::string> odd;                   // rows that read as a default or a clamped int
    std::vector<Entry> restore;                     // carried rows the fresh file has not got yet
    SaveProblem problem = SaveProblem::None;
    bool wantSignatures = false;  // only a store that cannot write, or is trying again, needs them

    void Add(const std::vector<RawRow>& rows) {
        std::vector<std::string> clamped;
        for (const RawRow& row : rows) {
            if (wantSignatures) signatures[row.key] = Signature(row);
            Value value;
            const Fit fit = Decode(row, &value);
            if (fit != Fit::Unfit) entries.push_back({row.key, std::move(value)});
            if (fit != Fit::Exact) odd.push_back(row.key);
            if (fit == Fit::Clamped) clamped.push_back(row.key);
        }
        if (!clamped.empty())
            Log::Warn("Stored ints beyond the range of an int read as the nearest int: {}.",
                      KeyList(clamped));
        if (odd.size() > clamped.size())
            Log::Info(
                "{} preferences hold values that do not fit their type and read as their defaults; "
                "each is kept aside before the game replaces it.",
                odd.size() - clamped.size());
    }
};

SqlitePrefs::SqlitePrefs() = default;

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& dir) {
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
    store->dir_ = dir;
    store->file_ = (dir / kFileName).string();
    Found found;
    const bool writable = store->Connect(&found, true);
    store->Load(std::move(found.entries));
    store->oddKeys_ = {found.odd.begin(), found.odd.end()};
    if (!writable) {
        // Reads come from what could be read; writes wait in memory, and Commit keeps trying.
        store->retrying_ = true;
        store->baseline_ = std::move(found.signatures);
        store->Restore(std::move(found.restore));
        store->problem_ = found.problem;
        store->SetProblem(found.problem);
        store->nextRetry_ = std::chrono::steady_clock::now() + store->retryEvery_;
    }
    return store;
}

SqlitePrefs::LockResult SqlitePrefs::TakeLock(bool quiet) {
    const fs::path lockPath = dir_ / kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // As on a file system without flock: SQLite's own locking still keeps the file sound.
        if (!quiet)
            Log::Warn("The lock file {} cannot be opened ({}); going on without it.", lockPath.string(),
                      std::strerror(errno));
        return LockResult::Skipped;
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
            return LockResult::Held;
        }
        if (!quiet)
            Log::Warn("The lock file {} cannot be locked ({}); going on without it.", lockPath.string(),
                      std::strerror(err));
    }
    lockFd_ = fd;
    return LockResult::Taken;
}

bool SqlitePrefs::Connect(Found* found, bool starting) {
    const fs::path file = file_;
    found->wantSignatures = !starting;
    // Said once when the game starts, and not again each time a retry fails the same way.
    const auto complain = [&](SaveProblem problem, const std::string& what) {
        found->problem = problem;
        if (starting || problem != problem_) Log::Error("{}", what);
    };
    if (!Paths::EnsurePrivateDir(dir_)) {
        complain(Classify({false, "", SQLITE_CANTOPEN, errno}, file, SaveProblem::Unreadable),
                 "The data directory " + dir_.string() +
                     " cannot be created; the game keeps its progress in memory until it can be saved.");
        return false;
    }
    if (lockFd_ < 0 && !lockSkipped_) {
        const LockResult lock = TakeLock(!starting);
        if (lock == LockResult::Held) {
            if (starting)
                throw StoreLockedError("Kickstand is already running with the data in " + dir_.string() +
                                       "; close it first.");
            found->problem = problem_;
            return false;
        }
        lockSkipped_ = lock == LockResult::Skipped;
    }

    Opened opened = OpenDatabase(file);
    bool carrying = false;
    std::vector<RawRow> carried;
    if (opened.failure.damaged) {
        carried = std::move(opened.rows);
        fs::path aside;
        std::string error;
        if (!MoveAside(file, &aside, &error)) {
            found->wantSignatures = true;
            found->Add(carried);
            complain(SaveProblem::WriteFailed, "The preferences file " + file_ + " cannot be used (" +
                                                   opened.failure.reason + ") nor moved aside (" + error +
                                                   "); the game reads the " +
                                                   std::to_string(found->entries.size()) +
                                                   " values it could and keeps its progress in memory.");
            return false;
        }
        Log::Error(
            "The preferences file {} cannot be used ({}); it was moved to {}, and the {} rows that "
            "could still be read are carried into a fresh file.",
            file_, opened.failure.reason, aside.string(), carried.size());
        carrying = true;
        opened = OpenDatabase(file);
        if (opened.db && !Carry(opened.db, carried)) {
            opened.failure = SqliteFailure(opened.db, sqlite3_errcode(opened.db), false);
            sqlite3_close_v2(opened.db);
            opened.db = nullptr;
        }
    }
    if (!opened.db) {
        found->wantSignatures = true;
        if (carrying) {
            found->Add(carried);
            found->restore = found->entries;
            found->signatures.clear();  // the fresh file holds none of them
        } else {
            std::vector<RawRow> rows;
            bool withoutWal = false;
            if (ReadWithoutWriting(file, &rows, &withoutWal)) {
                found->Add(rows);
                if (withoutWal && Exists(file.string() + "-wal"))
                    Log::Warn("The preferences file's -wal cannot be read; its latest changes are missing.");
            }
        }
        complain(
            Classify(opened.failure, file, starting ? SaveProblem::Unreadable : SaveProblem::WriteFailed),
            "The preferences file " + file_ + " cannot be written (" + opened.failure.reason +
                "); the game reads the " + std::to_string(found->entries.size()) +
                " values it could and keeps new progress in memory until it can be saved.");
        return false;
    }
    if (carrying) opened.rows = std::move(carried);

    db_ = opened.db;
    if (!Prepare()) {
        const Failure f = SqliteFailure(db_, sqlite3_errcode(db_), false);
        CloseDatabase();
        complain(Classify(f, file, SaveProblem::WriteFailed),
                 "The preferences file " + file_ + " cannot be written (" + f.reason + ").");
        return false;
    }
    if (opened.wal) checkpointer_ = Checkpointer::Start(file_, db_);
    found->Add(opened.rows);
    return true;
}

// Runs while the file cannot be written: every few seconds it tries again, and once it can, the
// rows are read afresh and what the game wrote meanwhile is saved, unless the file changed under
// it (it could not be read at all, say): then the file's value stays and the game's is set aside.
void SqlitePrefs::BeforeCommit() {
    if (!retrying_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry_) return;
    nextRetry_ = now + retryEvery_;
    Found found;
    if (!Connect(&found, false)) {
        problem_ = found.problem;
        SetProblem(found.problem);
        if (!found.restore.empty()) {
            // The damaged file went aside but its rows could not be carried: they wait with the
            // session's writes, over a fresh file that holds nothing yet.
            Restore(std::move(found.restore));
            baseline_.clear();
        }
        return;
    }
    retrying_ = false;
    problem_ = SaveProblem::None;
    oddKeys_ = {found.odd.begin(), found.odd.end()};
    const auto unchanged = [&](const Entry& e) {
        const auto before = baseline_.find(e.key);
        const auto after = found.signatures.find(e.key);
        const bool hadBefore = before != baseline_.end(), hasNow = after != found.signatures.end();
        return hadBefore == hasNow && (!hasNow || before->second == after->second);
    };
    const std::vector<Entry> superseded = Rebase(std::move(found.entries), unchanged);
    baseline_.clear();
    if (!superseded.empty()) SetAside(superseded);
    Log::Info("The preferences file {} can be written again.", file_);
    SetProblem(SaveProblem::None);
}

// Keeps values the game wrote but will not store, in the file's table of set-aside values.
void SqlitePrefs::SetAside(const std::vector<Entry>& entries) {
    sqlite3_stmt* insert = nullptr;
    bool ok =
        Query(db_, kSetAsideTable) == SQLITE_OK && Query(db_, "BEGIN IMMEDIATE") == SQLITE_OK &&
        sqlite3_prepare_v2(db_, "INSERT INTO prefs_set_aside(key, type, value, at) VALUES(?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr) == SQLITE_OK;
    const std::string at = UtcTime();
    std::vector<std::string> keys;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        const Entry& e = entries[i];
        sqlite3_bind_text64(insert, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* v = std::get_if<int>(&e.value)) {
            sqlite3_bind_text(insert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, *v);
        } else if (const float* f = std::get_if<float>(&e.value)) {
            sqlite3_bind_text(insert, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, static_cast<double>(*f));
        } else {
            const auto& text = std::get<std::string>(e.value);
            sqlite3_bind_text(insert, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text64(insert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        sqlite3_bind_text(insert, 4, at.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        keys.push_back(e.key);
    }
    sqlite3_finalize(insert);
    ok = ok && Query(db_, "COMMIT") == SQLITE_OK;
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) Query(db_, "ROLLBACK");
        Log::Error(
            "{} values written while the preferences could not be saved could not be set aside "
            "either: {}.",
            entries.size(), KeyList(keys));
        return;
    }
    Log::Warn(
        "{} values written while the preferences could not be read were set aside in prefs_set_aside, "
        "as the file holds others for them: {}.",
        entries.size(), KeyList(keys));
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
    if (PendingCount() != 0 && saveStatus().problem != SaveProblem::None)
        Log::Error("{} preference changes could not be saved before the game closed ({}).", PendingCount(),
                   SaveProblemText(saveStatus().problem));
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

// Copies the stored row of a key the game could not read into the set-aside table, inside the
// batch's transaction, so that it is kept exactly when it is replaced.
int SqlitePrefs::KeepAside(const std::string& key, const std::string& at) {
    int rc = Query(db_, kSetAsideTable);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* copy = nullptr;
    rc = sqlite3_prepare_v2(
        db_,
        "INSERT INTO prefs_set_aside(key, type, value, at) SELECT key, type, value, ?2 FROM "
        "prefs WHERE key = ?1",
        -1, &copy, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text64(copy, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text(copy, 2, at.c_str(), -1, SQLITE_STATIC);
    rc = sqlite3_step(copy);
    sqlite3_finalize(copy);
    return rc;
}

SaveProblem SqlitePrefs::WriteBatch(const std::vector<Entry>& batch) {
    if (!db_) return problem_;
    std::vector<std::string> keptAside;
    const std::string at = oddKeys_.empty() ? std::string() : UtcTime();
    int rc = Step(begin_);
    for (std::size_t i = 0; rc == SQLITE_DONE && i < batch.size(); ++i) {
        if (oddKeys_.count(batch[i].key)) {
            rc = KeepAside(batch[i].key, at);
            if (rc != SQLITE_DONE) break;
            keptAside.push_back(batch[i].key);
        }
        rc = Upsert(batch[i]);
    }
    if (rc == SQLITE_DONE) rc = Step(commit_);
    if (rc == SQLITE_DONE) {
        writeFailing_ = false;
        for (const auto& key : keptAside) oddKeys_.erase(key);
        if (!keptAside.empty())
            Log::Warn(
                "Stored values the game could not read were kept in prefs_set_aside before being "
                "replaced: {}.",
                KeyList(keptAside));
        return SaveProblem::None;
    }
    const Failure failure = SqliteFailure(db_, rc, false);
    // SQLite may have rolled back on its own (a full disk does that).
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    if (!writeFailing_) Log::Info("Writing preferences to {} failed: {}", file_, failure.reason);
    writeFailing_ = true;
    return Classify(failure, file_, SaveProblem::WriteFailed);
}

}  // namespace ks
