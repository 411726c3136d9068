// The preference file on disk: values and their types across restarts, recovery from files that
// are damaged or not ours, the one-game-per-directory lock, failing writes and file modes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/prefs/PrefsTestSupport.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;
using ks::PrefsStore;
using ks::SqlitePrefs;
using kstest::CountLog;
using kstest::Sql;
using kstest::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks with EXPECT rather than ASSERT because a function that returns a value cannot use ASSERT.
// A store that is not persistent is therefore still handed back, and the caller's test runs on
// with the failure recorded.
std::unique_ptr<SqlitePrefs> OpenQuietly(const fs::path& dir) {
    auto store = SqlitePrefs::Open(dir);
    EXPECT_TRUE(store->persistent()) << "no usable file in " << dir;
    return store;
}

fs::path FileIn(const TempDir& dir) {
    return dir / SqlitePrefs::kFileName;
}

// Lists the databases that were moved aside. A WAL lying next to one of them starts with the same
// prefix, so names ending in "-wal" are dropped and each moved store counts once.
std::vector<fs::path> Asides(const TempDir& dir) {
    std::vector<fs::path> found;
    for (const auto& p : kstest::FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-"))
        if (!p.string().ends_with("-wal")) found.push_back(p);
    return found;
}

// prefs.sqlite3.corrupt-20261223T061700Z: the UTC time it was found damaged.
bool IsAsideName(const std::string& name) {
    const std::string prefix = "prefs.sqlite3.corrupt-";
    // A 'd' in the shape stands for a digit and other characters stand for themselves. The shape
    // has 8 + 1 + 6 + 1 = 16 characters and the prefix 22, so a valid name is exactly 38 long and
    // anything appended to it fails the size check.
    const std::string shape = std::string(8, 'd') + "T" + std::string(6, 'd') + "Z";
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        // The cast matters because isdigit() is undefined for negative values, which a plain char
        // can hold.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) return false;
    }
    return true;
}

unsigned Mode(const fs::path& p) {
    // A path that cannot be examined gives 0, which equals neither 0700 nor 0600, so a missing
    // file fails the comparison instead of passing unseen. The mask drops the file type bits but
    // keeps set-id and sticky bits, so an unexpected one of those shows too.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

TEST(SqlitePrefs, ValuesKeepTheirTypeAcrossRestart) {
    ks::Log::Init({.console = false});
    TempDir dir;
    // The values sit at the edges of their types, and some keys are as awkward as the values.
    // "before\0after" needs its explicit length of 12 (6 + 1 + 5), because a string built from the
    // bare literal would end at the NUL.
    const std::vector<PrefsStore::Entry> entries = {
        {"int.zero", 0},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.tenth", 0.1f},
        {"float.negative.zero", -0.0f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.quotes", std::string("it's \"quoted\" \\ `x`")},
        {"string.utf8", std::string("Großer Preis — 日本 🏍")},
        {"string.sql", std::string("'); DROP TABLE prefs; --")},
        {"string.nul", std::string("before\0after", 12)},
        {"string.long", std::string(200'000, 'x')},
        {"'); DROP TABLE prefs; --", std::string("key that looks like SQL")},
        {"", 5},
        {"ключ", 1.5f},
    };
    {
        // This key is committed as a string first, so a row of that type is already in the file
        // when the int replaces it below. The inner scope also matters: the store must close and
        // give up the directory before it can be opened again.
        auto store = OpenQuietly(dir.path());
        store->SetString("switches.type", "first a string");
        store->Commit();
        for (const auto& e : entries)
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // The visitor is compiled once for each alternative of the variant, and if
                    // constexpr keeps just the setter that fits, so an int never reaches SetFloat
                    // through a silent conversion.
                    if constexpr (std::is_same_v<T, int>) store->SetInt(e.key, v);
                    if constexpr (std::is_same_v<T, float>) store->SetFloat(e.key, v);
                    if constexpr (std::is_same_v<T, std::string>) store->SetString(e.key, v);
                },
                e.value);
        store->SetInt("switches.type", 3);
        store->Commit();
    }
    auto store = OpenQuietly(dir.path());
    for (const auto& e : entries) {
        SCOPED_TRACE("key '" + e.key + "'");
        ASSERT_TRUE(store->HasKey(e.key));
        // Read as its own type it is exact; read as either other type it is the default.
        if (const int* i = std::get_if<int>(&e.value)) {
            EXPECT_EQ(store->GetInt(e.key, -7), *i);
            EXPECT_EQ(store->GetFloat(e.key, -7.5f), -7.5f);
            EXPECT_EQ(store->GetString(e.key, "dflt"), "dflt");
        } else if (const float* f = std::get_if<float>(&e.value)) {
            const float got = store->GetFloat(e.key, -7.5f);
            // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct value. SQLite
            // also turns a NaN bound as a double into NULL, so this entry is more than an ordinary
            // number passing through.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, *f);
                // -0.0f == 0.0f is true, so the sign has to be compared separately or a lost minus
                // would go unnoticed.
                EXPECT_EQ(std::signbit(got), std::signbit(*f));
            }
            EXPECT_EQ(store->GetInt(e.key, -7), -7);
            EXPECT_EQ(store->GetString(e.key, "dflt"), "dflt");
        } else {
            EXPECT_EQ(store->GetString(e.key, "dflt"), std::get<std::string>(e.value));
            EXPECT_EQ(store->GetInt(e.key, -7), -7);
            EXPECT_EQ(store->GetFloat(e.key, -7.5f), -7.5f);
        }
    }
    EXPECT_EQ(store->GetInt("switches.type", -1), 3);
    EXPECT_EQ(store->GetString("switches.type", "dflt"), "dflt");
    EXPECT_FALSE(store->HasKey("never.written"));
    EXPECT_EQ(store->GetInt("never.written", 42), 42);
    EXPECT_EQ(store->GetString("never.written", "none"), "none");
}

TEST(SqlitePrefs, ValuesAreStoredWithMatchingSqliteTypes) {
    // Other tools (and a player's sqlite3 shell) see plain typed values, not text.
    ks::Log::Init({.console = false});
    TempDir dir;
    {
        auto store = OpenQuietly(dir.path());
        store->SetInt("i", 1);
        store->SetFloat("f", 0.5f);
        store->SetString("s", "x");
        store->Commit();
    }
    // typeof() reports how SQLite really stored each value, whatever the type column says, so the
    // two must agree row by row. Sql() reads the file here after the store has closed.
    EXPECT_THAT(Sql(FileIn(dir), "SELECT key || ' ' || type || ' ' || typeof(value) FROM prefs ORDER BY key"),
                ElementsAre("f float real", "i int integer", "s string text"));
    // WAL mode is recorded in the database file itself, so a new connection reports it even though
    // the store that chose it is gone.
    EXPECT_THAT(Sql(FileIn(dir), "PRAGMA journal_mode"), ElementsAre("wal"));
}

TEST(SqlitePrefs, HandEditedRowsThatDoNotFitTheirTypeReadAsDefaults) {
    ks::Log::Init({.console = false});
    TempDir dir;
    // Opening and closing a store once creates the file with its empty table, which the INSERT
    // below needs.
    OpenQuietly(dir.path()).reset();
    Sql(FileIn(dir),
        "INSERT INTO prefs VALUES"
        "('text.as.int', 'int', '12'), ('too.big', 'int', 5000000000), ('too.small', 'int', -5000000000),"
        "('whole.float', 'float', 3), ('huge.float', 'float', 1e300),"
        "('blob.string', 'string', x'41'), ('odd.type', 'bool', 1), (NULL, 'int', 4), (x'41', 'int', 4),"
        "('fine', 'string', 'kept')");
    auto store = OpenQuietly(dir.path());
    EXPECT_EQ(store->GetInt("text.as.int", -1), -1);
    // An integer outside the range of int is clamped: 5000000000 is above INT_MAX (2147483647) and
    // reads as INT_MAX, and its negative reads as INT_MIN. A float out of range is treated
    // differently: 1e300 does not fit and gives the default.
    EXPECT_EQ(store->GetInt("too.big", -1), INT_MAX);
    EXPECT_EQ(store->GetInt("too.small", -1), INT_MIN);
    EXPECT_EQ(store->GetFloat("whole.float", -1), 3.0f);
    EXPECT_EQ(store->GetFloat("huge.float", -1), -1.0f);
    EXPECT_EQ(store->GetString("blob.string", "dflt"), "dflt");
    EXPECT_EQ(store->GetInt("odd.type", -1), -1);
    EXPECT_EQ(store->GetInt("A", -1), -1);  // a blob key is not the text key "A"
    EXPECT_EQ(store->GetString("fine"), "kept");
    // Odd rows are the player's business, not damage.
    EXPECT_TRUE(Asides(dir).empty());
    EXPECT_EQ(CountLog("error", ""), 0);
    EXPECT_EQ(CountLog("warning", "too.big"), 1);
}

TEST(SqlitePrefs, StoredValuesTheGameCannotReadAreKeptAsideWhenReplaced) {
    ks::Log::Init({.console = false});
    TempDir dir;
    OpenQuietly(dir.path()).reset();
    // Four cases side by side: a blob under type int cannot be read at all, 5000000000 can only be
    // read clamped, 3.5 is no int but is never written to, and 40 is an ordinary value.
    Sql(FileIn(dir),
        "INSERT INTO prefs VALUES ('Currency', 'int', x'00ff'), ('Level', 'int', 5000000000),"
        "('Laps', 'int', 3.5), ('Coins', 'int', 40)");
    {
        auto store = OpenQuietly(dir.path());
        EXPECT_FALSE(store->HasKey("Currency"));
        EXPECT_EQ(store->GetInt("Level"), INT_MAX);
        store->SetInt("Currency", 0);
        store->SetInt("Level", 2);
        store->SetInt("Coins", 41);
        store->Commit();
        // A single warning names both keys. Coins is missing from it because 40 was read exactly,
        // so replacing it loses nothing. Level is there although GetInt() returned a value,
        // because the clamped INT_MAX is not what the row held.
        EXPECT_EQ(CountLog("warning", "prefs_set_aside before being replaced: Currency, Level"), 1);
        // Written again: the row is the game's own now and nothing more is kept.
        store->SetInt("Level", 3);
        store->Commit();
    }
    // quote() shows the blob's bytes as a literal, where plain concatenation would treat them as
    // text. Level still appears with the 5000000000 that was found, not the 2 of the first commit,
    // so the later write of 3 added no second row.
    EXPECT_THAT(Sql(FileIn(dir),
                    "SELECT key || ' ' || type || ' ' || typeof(value) || ' ' || quote(value) || "
                    "' ' || (length(at) = 20) FROM prefs_set_aside ORDER BY key"),
                ElementsAre("Currency int blob X'00FF' 1", "Level int integer 5000000000 1"));
    auto store = OpenQuietly(dir.path());
    EXPECT_EQ(store->GetInt("Currency", -1), 0);
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetFloat("Laps", -1), -1);  // untouched, so still there as found
    EXPECT_THAT(Sql(FileIn(dir), "SELECT quote(value) FROM prefs WHERE key = 'Laps'"), ElementsAre("3.5"));
}

TEST(SqlitePrefs, PendingWritesReachTheFileOnlyOnCommitOrSave) {
    ks::Log::Init({.console = false});
    TempDir dir;
    {
        auto store = OpenQuietly(dir.path());
        store->SetInt("lost", 1);
        EXPECT_EQ(store->GetInt("lost"), 1);  // visible at once in memory
        // A second connection looks at the file while the store is still open, so it sees
        // committed rows only: the pending value exists in the store's memory and nowhere else.
        EXPECT_THAT(Sql(FileIn(dir), "SELECT count(*) FROM prefs"), ElementsAre("0"));
    }
    {
        auto store = OpenQuietly(dir.path());
        EXPECT_FALSE(store->HasKey("lost"));  // closing does not commit
        store->SetInt("committed", 2);
        store->Commit();
        store->SetInt("saved", 3);
        store->Save();
        EXPECT_EQ(store->PendingCount(), 0u);
    }
    auto store = OpenQuietly(dir.path());
    EXPECT_EQ(store->GetInt("committed"), 2);
    EXPECT_EQ(store->GetInt("saved"), 3);
}

// A store of the game's own with enough rows to span many pages.
void WriteRealStore(const fs::path& dir) {
    // The store closes on return, which folds the WAL into the main file. The callers rely on
    // that: they cut or overwrite the main file and need all the rows to be in it.
    auto store = SqlitePrefs::Open(dir);
    // 400 values of 200 characters make 80,000 bytes, around twenty pages of 4096, so damage to
    // one page leaves many others whole. The letter changes with the row, so a value turning up
    // under the wrong key is usually noticed.
    for (int i = 0; i < 400; ++i)
        store->SetString("track." + std::to_string(i), std::string(200, 'a' + i % 26));
    store->Commit();
}

// The new size is size * fraction - minus, so (0.5, 0) halves the file and (1.0, 1000) cuts 1000
// bytes off its end. The subtraction is unsigned: minus must not exceed the scaled size or the
// result wraps to a huge number.
void TruncateTo(const fs::path& file, double fraction, std::uintmax_t minus) {
    const auto size = fs::file_size(file);
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(size) * fraction) - minus);
}

void DamagePage(const fs::path& file, std::uintmax_t page) {
    // Opening for both reading and writing keeps the existing contents; with out alone the file
    // would be emptied first. Pages are counted from 0 and taken to be 4096 bytes, so page 3
    // starts at byte 12288.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(page * 4096));
    f << std::string(4096, '\x5a');
}

// Our own table, as another tool might have made it, holding `rows`.
std::function<void(const fs::path&, const fs::path&)> TableAs(std::string create, std::string rows) {
    // Both strings are captured by value because the returned function runs long after the
    // arguments are gone. The directory goes unused and is there only to fit the signature of
    // Case::make.
    return [create, rows](const fs::path&, const fs::path& file) {
        Sql(file, create + "; INSERT INTO prefs(key, type, value) VALUES " + rows);
    };
}

// The value column has no declared type on purpose: SQLite then applies no conversion and keeps an
// int, a real or a text just as it was bound. A declared type such as INTEGER would convert some
// of them.
constexpr const char* kOurs = "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";

// Every kind of damaged, foreign or odd store: whether it is moved aside, and which rows the game
// still has afterwards. What is moved aside is kept as found; what can be read of it is carried.
TEST(SqlitePrefs, DamagedStoresKeepEveryRowThatCanStillBeRead) {
    // The number of surviving tracks is a range because it depends on how rows fall on pages. An
    // upper limit of 399 demands that the damage really cost a row, which shows that the case
    // tests what it claims to, while 0, 0 means no tracks may appear.
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        bool movedAside;
        int minTracks, maxTracks;                            // how many of WriteRealStore's rows survive
        std::vector<std::pair<std::string, int>> kept = {};  // and these ints
    };
    const auto none = [](const fs::path&, const fs::path&) {};
    const std::vector<Case> cases = {
        {"missing", none, false, 0, 0},
        {"zero bytes", [](const fs::path&, const fs::path& file) { kstest::WriteFile(file, ""); }, false, 0,
         0},
        {"truncated to half",
         [](const fs::path& dir, const fs::path& file) {
             WriteRealStore(dir);
             TruncateTo(file, 0.5, 0);
         },
         true, 150, 399},
        // Cut inside the last page: every query still runs, only the integrity check sees it.
        {"truncated mid-page",
         [](const fs::path& dir, const fs::path& file) {
             WriteRealStore(dir);
             TruncateTo(file, 1.0, 1000);
         },
         true, 380, 400},
        // A damaged page costs its own rows only: the rest are read from either side of it.
        {"one page overwritten",
         [](const fs::path& dir, const fs::path& file) {
             WriteRealStore(dir);
             // Picks the page in the middle: a file of 26 pages gives 26 / 2 = 13. That stays
             // clear of page 0, whose header SQLite needs to recognise the file at all.
             DamagePage(file, fs::file_size(file) / 4096 / 2);
         },
         true, 340, 399},
        {"garbage",
         [](const fs::path&, const fs::path& file) { kstest::WriteFile(file, std::string(8192, '\x5a')); },
         true, 0, 0},
        {"a few bytes", [](const fs::path&, const fs::path& file) { kstest::WriteFile(file, "hello"); }, true,
         0, 0},
        {"a directory in its place",
         [](const fs::path&, const fs::path& file) { fs::create_directory(file); }, true, 0, 0},
        {"another program's database",
         [](const fs::path&, const fs::path& file) {
             Sql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)");
         },
         true, 0, 0},
        {"a prefs table with other columns",
         [](const fs::path&, const fs::path& file) {
             Sql(file, "CREATE TABLE prefs(name TEXT, val INTEGER); INSERT INTO prefs VALUES('volume', 3)");
         },
         true, 0, 0},
        // Whatever else the file holds, our table in it is used as it is.
        {"our table beside another program's",
         [](const fs::path&, const fs::path& file) {
             Sql(file, std::string(kOurs) +
                           "; CREATE TABLE scores(name TEXT); INSERT INTO prefs VALUES('Coins', 'int', 12)");
         },
         false,
         0,
         0,
         {{"Coins", 12}}},
        {"an extra index",
         [](const fs::path& dir, const fs::path& file) {
             WriteRealStore(dir);
             Sql(file, "CREATE INDEX i ON prefs(type)");
         },
         false, 400, 400},
        // Tables whose columns would refuse or twist our writes are foreign, and salvaged.
        {"an integer key",
         TableAs("CREATE TABLE prefs(key INTEGER PRIMARY KEY, type TEXT, value)", "(5, 'int', 7)"),
         true,
         0,
         0,
         {{"5", 7}}},
        {"a blob key",
         TableAs("CREATE TABLE prefs(key BLOB PRIMARY KEY, type TEXT, value)",
                 "(x'436f696e73', 'int', 30), ('Level', 'int', 4)"),
         true,
         0,
         0,
         {{"Coins", 30}, {"Level", 4}}},
        {"an integer value column",
         TableAs("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value INTEGER)", "('Level', 'int', 4)"),
         true,
         0,
         0,
         {{"Level", 4}}},
        {"keys without case",
         TableAs("CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, type TEXT, value)",
                 "('Level', 'int', 4)"),
         true,
         0,
         0,
         {{"Level", 4}}},
        {"no primary key",
         TableAs("CREATE TABLE prefs(key TEXT, type TEXT, value)", "('Level', 'int', 4)"),
         true,
         0,
         0,
         {{"Level", 4}}},
        // INSERT OR REPLACE would delete every other row of the same type.
        {"a unique index beside the key",
         TableAs(std::string(kOurs) + "; CREATE UNIQUE INDEX u ON prefs(type)", "('Level', 'int', 4)"),
         true,
         0,
         0,
         {{"Level", 4}}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = FileIn(dir);
        c.make(dir.path(), file);
        // A missing file or a directory has no bytes to compare, so `before` stays empty and the
        // comparison below is skipped. The bytes must be taken before Open(), which may move the
        // file or write to it.
        const bool wasFile = fs::is_regular_file(file);
        const std::string before = wasFile ? kstest::ReadFile(file) : "";
        // Init comes after the damage is made and is repeated for each case, so the error counts
        // below cover only what the opening under test reports.
        ks::Log::Init({.console = false});

        {
            auto store = SqlitePrefs::Open(dir.path());
            ASSERT_TRUE(store->persistent());
            EXPECT_EQ(store->saveStatus().problem, ks::SaveProblem::None);
            EXPECT_EQ(store->GetInt("after", -1), -1);
            store->SetInt("after", 7);
            store->Commit();
            EXPECT_EQ(store->PendingCount(), 0u);
        }
        const auto asides = Asides(dir);
        if (c.movedAside) {
            // ASSERT rather than EXPECT, because the lines below index asides[0].
            ASSERT_EQ(asides.size(), 1u);
            EXPECT_TRUE(IsAsideName(asides[0].filename().string())) << asides[0];
            // Kept as found: it is the player's data, or another program's.
            if (wasFile) {
                EXPECT_EQ(kstest::ReadFile(asides[0]), before);
            }
            // The path of the file moved aside begins with the path of the file itself, so a line
            // naming the first also matches the second. With both counts at 1, one error line
            // tells the player what was damaged and where it went.
            EXPECT_EQ(CountLog("error", file.string()), 1);
            EXPECT_EQ(CountLog("error", asides[0].string()), 1);
        } else {
            EXPECT_TRUE(asides.empty());
            EXPECT_EQ(CountLog("error", ""), 0);
        }

        auto reopened = OpenQuietly(dir.path());
        EXPECT_EQ(reopened->GetInt("after", -1), 7);
        // Counts a row only when its whole 200-character value is right, so a salvaged but mangled
        // row is not taken for a survivor. The rows are read from a second opening, which proves
        // they reached the new file and not just the first store's memory.
        int tracks = 0;
        for (int i = 0; i < 400; ++i)
            if (reopened->GetString("track." + std::to_string(i)) == std::string(200, 'a' + i % 26)) ++tracks;
        EXPECT_GE(tracks, c.minTracks);
        EXPECT_LE(tracks, c.maxTracks);
        for (const auto& [key, value] : c.kept) EXPECT_EQ(reopened->GetInt(key, -1), value) << key;
        // Opening the store again must find a good file: a second one moved aside would mean that
        // the repaired store is itself seen as damaged.
        EXPECT_EQ(Asides(dir).size(), asides.size());
    }
}

TEST(SqlitePrefs, SecondGameOnTheSameDirectoryIsRefusedUntilTheFirstCloses) {
    ks::Log::Init({.console = false});
    TempDir dir;
    auto first = OpenQuietly(dir.path());
    first->SetInt("coins", 10);
    first->Commit();
    // A try block instead of EXPECT_THROW, so that the message can be checked: it has to tell the
    // player which directory is in use. FAIL() leaves the test if nothing is thrown.
    try {
        SqlitePrefs::Open(dir.path());
        FAIL() << "a second store opened the same directory";
    } catch (const ks::StoreLockedError& e) {
        EXPECT_THAT(e.what(), HasSubstr(dir.path().string()));
        EXPECT_THAT(e.what(), HasSubstr("already running"));
    }
    // The refused attempt left the first game's file alone.
    first->SetInt("coins", 11);
    first->Commit();
    EXPECT_EQ(CountLog("error", ""), 0);
    // The first store must be gone before the second is opened, since it holds the directory for
    // as long as it lives.
    first.reset();

    auto second = OpenQuietly(dir.path());
    EXPECT_EQ(second->GetInt("coins"), 11);
}

TEST(SqlitePrefs, FailedWritesKeepTheGameGoingAndLandOnceTheCauseIsGone) {
    struct Case {
        const char* what;
        // Both functions are given the store's own connection, because max_page_count and the
        // length limit belong to a connection: set on another one they would not touch the store's
        // writes. Capping the pages at the current page_count leaves no room for the file to grow.
        std::function<void(sqlite3*)> block, unblock;
        const char* reason;       // as SQLite words it
        ks::SaveProblem problem;  // as the player is told
    };
    const std::vector<Case> cases = {
        {"full disk",
         [](sqlite3* db) { Sql(db, "PRAGMA max_page_count=" + Sql(db, "PRAGMA page_count").at(0)); },
         [](sqlite3* db) { Sql(db, "PRAGMA max_page_count=1073741823"); }, "database or disk is full",
         ks::SaveProblem::DiskFull},
        // Refused while binding, so SQLite leaves the transaction open for us to roll back.
        {"value over the length limit", [](sqlite3* db) { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000); },
         [](sqlite3* db) { sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1'000'000'000); }, "too big",
         ks::SaveProblem::WriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ks::Log::Init({.console = false});
        TempDir dir;
        const fs::path file = FileIn(dir);
        {
            auto store = OpenQuietly(dir.path());
            store->SetInt("coins", 100);
            store->SetString("rider", "ann");
            store->Commit();

            c.block(store->handle());
            store->SetInt("coins", 50);
            // 20 values of 65,536 characters need about 1.3 MB, which cannot fit under the page
            // cap, and each one alone is over the 1000-byte limit of the second case. With coins
            // that makes the 21 pending keys expected below.
            for (int i = 0; i < 20; ++i)
                store->SetString("replay." + std::to_string(i), std::string(64 * 1024, 'r'));
            for (int frame = 0; frame < 5; ++frame) store->Commit();

            EXPECT_EQ(CountLog("error", "could not be saved"), 1);
            EXPECT_EQ(CountLog("info", c.reason), 1);
            EXPECT_EQ(store->GetInt("coins"), 50);
            EXPECT_EQ(store->PendingCount(), 21u);
            EXPECT_EQ(store->saveStatus().problem, c.problem);
            EXPECT_EQ(store->saveStatus().changes, 1u);  // once, however many frames fail
            // Each failed batch was undone entirely.
            EXPECT_THAT(Sql(file, "SELECT value FROM prefs WHERE key = 'coins'"), ElementsAre("100"));
            EXPECT_THAT(Sql(file, "SELECT count(*) FROM prefs"), ElementsAre("2"));

            c.unblock(store->handle());
            // One further Commit() is enough and no retry interval is set: the store still has its
            // file, so the kept writes simply go out with the next commit.
            store->Commit();
            EXPECT_EQ(store->PendingCount(), 0u);
            EXPECT_EQ(CountLog("info", "saved again"), 1);
            EXPECT_EQ(store->saveStatus().problem, ks::SaveProblem::None);
        }
        auto store = OpenQuietly(dir.path());
        EXPECT_EQ(store->GetInt("coins"), 50);
        EXPECT_EQ(store->GetString("rider"), "ann");
        EXPECT_EQ(store->GetString("replay.19").size(), 64u * 1024);
    }
}

TEST(SqlitePrefs, CommittingEveryFrameKeepsTheWalBounded) {
    // Back-to-back commits never leave the background checkpoint a quiet moment to finish in.
    ks::Log::Init({.console = false});
    TempDir dir;
    {
        auto store = OpenQuietly(dir.path());
        // The ghost values alone come to 8000 * 6000 = 48,000,000 bytes, and the WAL logs whole
        // pages, so without a reset it would take more than that. The other two keys change every
        // frame as well, so no commit is empty.
        for (int frame = 0; frame < 8000; ++frame) {
            store->SetInt("odometer", frame);
            store->SetFloat("lap_time", static_cast<float>(frame) * 0.016f);
            store->SetString("ghost", std::string(6000, static_cast<char>('a' + frame % 26)));
            store->Commit();
        }
        // Measured while the store is open, because closing it removes the WAL. The limit is 64
        // MiB, or 67,108,864 bytes.
        EXPECT_LT(fs::file_size(dir / "prefs.sqlite3-wal"), 64u << 20);
    }
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3-wal"));  // the last connection folds it back in
    EXPECT_EQ(OpenQuietly(dir.path())->GetInt("odometer"), 7999);
}

TEST(SqlitePrefs, FilesArePrivate) {
    ks::Log::Init({.console = false});
    TempDir root;
    const fs::path dir = root / "nested" / "data";
    const mode_t previous = ::umask(0);  // the modes must come from us, not from a strict umask
    // Neither "nested" nor "data" exists yet, so Open() has to make both. The store stays open
    // until the end of the test because the -wal and -shm files checked below disappear when the
    // last connection closes.
    auto store = SqlitePrefs::Open(dir);
    store->SetInt("coins", 1);
    store->Commit();
    ::umask(previous);

    EXPECT_EQ(Mode(dir), 0700u);
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm", "prefs.lock"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Mode(dir / name), 0600u);
    }
}

TEST(SqlitePrefs, DirectoryThatCannotBeMadeKeepsProgressInMemoryUntilItCanBe) {
    ks::Log::Init({.console = false});
    TempDir root;
    // An ordinary file where a directory is needed blocks creation for every user. Taking away
    // permissions would not stop a test run by root.
    kstest::WriteFile(root / "plain-file", "x");
    auto store = SqlitePrefs::Open(root / "plain-file" / "data");
    EXPECT_FALSE(store->persistent());
    EXPECT_NE(store->saveStatus().problem, ks::SaveProblem::None);
    EXPECT_EQ(CountLog("error", "plain-file"), 1);

    store->SetInt("coins", 3);
    for (int frame = 0; frame < 3; ++frame) store->Commit();
    EXPECT_EQ(store->GetInt("coins"), 3);
    // Pending writes are counted by key, not by attempt: three failed commits still leave the one
    // changed key waiting.
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_EQ(CountLog("error", "could not be saved"), 1);  // said once, not every frame

    fs::remove(root / "plain-file");
    // With no interval to wait out, the next Commit() tries to open the store again at once, now
    // that the blocking file is gone. The test would otherwise depend on timing.
    store->SetRetryInterval(std::chrono::milliseconds(0));
    store->Commit();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->saveStatus().problem, ks::SaveProblem::None);
    store.reset();
    EXPECT_EQ(OpenQuietly(root / "plain-file" / "data")->GetInt("coins"), 3);
}

TEST(SqlitePrefs, FileHeldByAnotherProgramIsLeftAlone) {
    ks::Log::Init({.console = false});
    TempDir dir;
    const fs::path file = FileIn(dir);
    {
        auto store = OpenQuietly(dir.path());
        store->SetInt("coins", 5);
        store->Commit();
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_THAT(Sql(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 6"),
                ElementsAre("exclusive"));
    {
        auto store = SqlitePrefs::Open(dir.path());
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(CountLog("error", file.string()), 1);
        EXPECT_TRUE(Asides(dir).empty());
    }
    Sql(other, "ROLLBACK");
    // In exclusive locking mode SQLite keeps its file lock after the transaction ends, so ROLLBACK
    // alone would not let the store in; closing the connection does.
    sqlite3_close(other);

    auto store = OpenQuietly(dir.path());
    EXPECT_EQ(store->GetInt("coins"), 5);
}

// Runs the body in a child that cannot write where root could, and returns its exit code.
constexpr int kCannotDropRoot = 100;

// Root ignores permission bits, so the body runs in a child that has become an ordinary user. The
// tree is given to that user first, because only the owner may chmod the files back. Exit code 100
// means the switch failed, and 200 that the child ended without exiting normally.
int RunWithoutPrivileges(const fs::path& tree, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root)
        for (const auto& p : fs::recursive_directory_iterator(tree))
            if (::chown(p.path().c_str(), kNobody, kNobody) != 0) return kCannotDropRoot;
    // The iterator visits what is inside the tree but not the tree itself, so the top directory
    // needs its own chown.
    if (root && ::chown(tree.c_str(), kNobody, kNobody) != 0) return kCannotDropRoot;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first: once setuid() has given up root, setgid() would be
        // refused.
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(kCannotDropRoot);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Leaves a -wal holding the last commits, as a game that was killed does.
void WriteAndDie(const fs::path& dir) {
    // _exit() runs no destructors, so the connection is never closed and the WAL is not folded
    // into the main file. Doing this in a child also means that whatever the store holds ends with
    // that process. The second commit gives the tests a later step, "late", to look for.
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto store = SqlitePrefs::Open(dir);
        store->SetInt("coins", 5);
        store->Commit();
        store->SetInt("late", 6);
        store->Commit();
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
}

// A store the game cannot write when it starts is read as far as it can be, the session's writes
// wait in memory, the player is told why, and once the cause is gone they are saved. A write is
// never saved over a value the game did not see: that one stays and the write is set aside.
TEST(SqlitePrefs, StoreThatCannotBeWrittenAtStartSavesTheSessionOnceItCan) {
    // An example of how the fields fit together, for the unreadable file: it holds coins 5, the
    // game sees 0 and writes 9. Once the file can be read, its unseen 5 stays (coinsAfter) and the
    // 9 goes to the set-aside table as "coins int 9". Where the game did see the 5, its 9 replaces
    // it and nothing is set aside.
    struct Case {
        const char* what;
        fs::path (*protect)(const TempDir& dir);  // what is made unusable
        unsigned mode, usual;
        bool killed;  // the last game died with its -wal in place
        int seen;     // "coins" as the game reads it
        ks::SaveProblem problem;
        int coinsAfter;        // once the file can be written again
        const char* setAside;  // what the set-aside table holds then
    };
    using P = ks::SaveProblem;
    const Case cases[] = {
        {"read-only file", [](const TempDir& d) { return FileIn(d); }, 0400, 0600, false, 5, P::ReadOnlyFile,
         9, ""},
        {"read-only directory", [](const TempDir& d) { return d.path(); }, 0500, 0700, false, 5, P::ReadOnly,
         9, ""},
        // SQLite's files are all there and writable: nothing needs to be created.
        {"read-only directory after a kill", [](const TempDir& d) { return d.path(); }, 0500, 0700, true, 5,
         P::None, 9, ""},
        {"unreadable file", [](const TempDir& d) { return FileIn(d); }, 0, 0600, false, 0, P::Unreadable, 5,
         "coins int 9"},
        {"unreadable -wal", [](const TempDir& d) { return d / "prefs.sqlite3-wal"; }, 0, 0600, true, 0,
         P::Unreadable, 5, "coins int 9"},
        {"unreadable lock file", [](const TempDir& d) { return d / SqlitePrefs::kLockName; }, 0, 0600, false,
         5, P::None, 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ks::Log::Init({.console = false});
        TempDir dir;
        if (c.killed) {
            WriteAndDie(dir.path());
            ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3-wal"));
        } else {
            auto store = OpenQuietly(dir.path());
            store->SetInt("coins", 5);
            store->Commit();
        }
        const std::string before = kstest::ReadFile(FileIn(dir));
        ASSERT_EQ(::chmod(c.protect(dir).c_str(), c.mode), 0);

        // Failures recorded by gtest in the child would never reach the parent, so each check has
        // its own return code, from 1 to 8, which shows up as the child's exit status.
        const int result = RunWithoutPrivileges(dir.path(), [&] {
            auto store = SqlitePrefs::Open(dir.path());
            if (store->GetInt("coins") != c.seen) return 1;
            if (store->saveStatus().problem != c.problem) return 2;
            store->SetInt("coins", 9);
            store->SetInt("new", 1);
            store->Commit();
            const bool waiting = c.problem != P::None;
            if (store->PendingCount() != (waiting ? 2u : 0u)) return 3;
            // The file is compared only when the mode leaves it readable; for mode 0 the test
            // might be unable to open it itself. Two writes are waiting at this point, coins and
            // new.
            if (waiting && c.mode != 0 && kstest::ReadFile(FileIn(dir)) != before)
                return 4;  // untouched meanwhile

            ::chmod(c.protect(dir).c_str(), c.usual);
            store->SetRetryInterval(std::chrono::milliseconds(0));
            store->Commit();
            if (!store->persistent() || store->PendingCount() != 0) {
                for (const auto& l : ks::Log::Recent()) std::fprintf(stderr, "%s\n", l.c_str());
                return 5;
            }
            if (store->saveStatus().problem != P::None) return 6;
            if (store->GetInt("coins") != c.coinsAfter) return 7;
            // The status changes twice in a case that had to wait: once when the problem is
            // reported and once when it clears. A case that could save from the start must report
            // no change at all.
            return store->saveStatus().changes == (waiting ? 2u : 0u) ? 0 : 8;
        });
        ::chmod(c.protect(dir).c_str(), c.usual);
        if (result == kCannotDropRoot)
            GTEST_SKIP() << "running as root without a way to become an ordinary user";
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(Asides(dir).empty());

        auto store = OpenQuietly(dir.path());
        EXPECT_EQ(store->GetInt("coins"), c.coinsAfter);
        EXPECT_EQ(store->GetInt("new"), 1);
        if (c.killed) {
            EXPECT_EQ(store->GetInt("late"), 6);
        }
        // The set-aside table need not exist when nothing was ever set aside. Sql() then returns
        // the error text as its first row, which is counted as empty, just like a table without
        // rows.
        const auto aside =
            Sql(store->handle(), "SELECT key || ' ' || type || ' ' || value FROM prefs_set_aside");
        EXPECT_EQ(aside.empty() || aside[0].starts_with("error: no such table") ? "" : aside[0], c.setAside);
    }
}

// A disk that fills up: while `full` is set every write and every growth of SQLite's shared
// memory file fails as on a full file system. Installed as SQLite's default while it lives.
class FullDisk {
  public:
    // Static because the methods SQLite calls are plain function pointers that can capture
    // nothing, so they need a flag they can reach without an object.
    static inline bool full = false;

    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy of the default VFS keeps everything not replaced below, such as
        // deleting files and checking that they exist, working as before.
        vfs_ = *real_;
        vfs_.zName = "full-disk";
        // SQLite allocates this many bytes for each open file. There must be room for the wrapper
        // and, right behind it, for the real VFS's own file object, which Open() places there.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = real_;
        vfs_.xOpen = &Open;
        // SQLITE_IOERR_SHMSIZE says only that the shared memory could not grow, not why. ENOSPC
        // supplies the cause, as the operating system would on a full disk.
        vfs_.xGetLastError = [](sqlite3_vfs*, int, char*) { return full ? ENOSPC : 0; };
        // The 1 makes this the default, so stores opened from here on use it without knowing.
        // SQLite keeps the pointer to vfs_, so connections opened through it must be closed before
        // this object is destroyed.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        full = false;
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }

  private:
    // SQLite knows only about sqlite3_file and reads pMethods through it, so base must stay the
    // first member for the cast in Real() to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        // The real VFS is passed to its own xOpen, not the copy, because pAppData was replaced in
        // the copy and the real one may need its own.
        const int rc = real->xOpen(real, name, f->real, flags, outFlags);
        // SQLite calls xClose after a failed open if pMethods is set. Passing on a null from the
        // real file therefore prevents a close of something that never opened.
        f->base.pMethods = f->real->pMethods ? Methods(f->real->pMethods) : nullptr;
        return rc;
    }

    static const sqlite3_io_methods* Methods(const sqlite3_io_methods* real) {
        // One table serves every file: each forwards to its own real file's methods.
        static sqlite3_io_methods m;
        // Copying first also takes over iVersion, which tells SQLite whether the shared memory and
        // fetch methods at the end of the table may be called.
        m = *real;
        m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), b, n, o);
        };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            // The write is refused before it reaches the real file, so nothing is half written.
            // Truncating, syncing and locking still go through while the disk is full.
            return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return Real(f)->pMethods->xTruncate(Real(f), n);
        };
        m.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return Real(f)->pMethods->xFileSize(Real(f), n);
        };
        m.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
        };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Real(f)->pMethods->xFileControl(Real(f), op, a);
        };
        m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        m.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
            // While full is set each mapping fails, whatever extend says. WAL mode normally needs
            // this memory even for reading, so the failure already hits a store that is only being
            // opened.
            return full ? SQLITE_IOERR_SHMSIZE : Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p);
        };
        m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
        };
        m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return Real(f)->pMethods->xFetch(Real(f), o, n, p);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return Real(f)->pMethods->xUnfetch(Real(f), o, p);
        };
        return &m;
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
};

TEST(SqlitePrefs, FullDiskAtStartShowsTheProgressAndSavesItWhenThereIsRoom) {
    ks::Log::Init({.console = false});
    TempDir dir;
    {
        // This store is written and closed before the FullDisk exists, so the progress to be found
        // later went through the ordinary VFS and is complete.
        auto store = OpenQuietly(dir.path());
        store->SetInt("coins", 5);
        store->Commit();
    }
    FullDisk disk;
    FullDisk::full = true;
    auto store = SqlitePrefs::Open(dir.path());
    EXPECT_FALSE(store->persistent());
    // The value is there although the store is not persistent: being unable to save must not look
    // to the player like lost progress.
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->saveStatus().problem, ks::SaveProblem::DiskFull);
    EXPECT_STREQ(
        ks::SaveProblemText(store->saveStatus().problem),
        "Your progress can't be saved right now: the disk is full. It will be saved as soon as there is "
        "room.");
    store->SetInt("coins", 9);
    store->SetRetryInterval(std::chrono::milliseconds(0));
    store->Commit();  // still full: tried again and kept
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_EQ(store->saveStatus().problem, ks::SaveProblem::DiskFull);

    FullDisk::full = false;
    store->Commit();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->PendingCount(), 0u);
    // Closed explicitly so that the directory is free for the next opening, which checks that 9 is
    // really in the file. It also ends the store's use of the FullDisk before that is destroyed.
    store.reset();
    EXPECT_EQ(OpenQuietly(dir.path())->GetInt("coins"), 9);
}

}  // namespace
