// A game killed in the middle of saving: the file must stay sound and keep every commit the
// game was told had succeeded, whatever instant the kill lands on.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/prefs/PrefsTestSupport.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

// Sizes vary so that commits spill into overflow pages, and the WAL fills fast enough for
// checkpoints to run during the longer rounds.
std::string Blob(int i) {
    return std::to_string(i) + ":" + std::string(100 + (i % 7) * 1500, char('a' + i % 26));
}

std::string StepKey(std::int32_t i) {
    return "step." + std::to_string(i);
}

// The child: commit forever, telling the parent each step that Commit() returned for. Each step
// also leaves a key of its own, so a step lost later (by a checkpoint, say) shows too.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& dir, int out) {
    try {
        auto store = ks::SqlitePrefs::Open(dir);
        if (!store->persistent()) ::_exit(3);
        for (std::int32_t i = store->GetInt("counter", -1) + 1;; ++i) {
            store->SetInt("counter", i);
            store->SetString("blob", Blob(i));
            store->SetInt(StepKey(i), i);
            store->Commit();
            if (store->PendingCount() != 0) ::_exit(5);  // not saved: nothing to acknowledge
            if (::write(out, &i, sizeof i) != sizeof i) ::_exit(4);
        }
    } catch (...) {
        ::_exit(2);
    }
}

// What the parent has heard: every acknowledged step, the last of this child, and the bytes of
// the next.
struct Reports {
    std::vector<std::int32_t>* acknowledged;
    std::int32_t last = -1;
    std::string partial;
};

// Reads counters from the pipe until the deadline (or end of file when there is none), or with
// `untilFirst` until the child has acknowledged a step.
void ReadReports(int in, Reports* reports, std::chrono::steady_clock::time_point deadline, bool untilEof,
                 bool untilFirst = false) {
    std::string& partial = reports->partial;
    char buf[4096];
    for (;;) {
        int timeout = -1;
        if (!untilEof) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(left.count());
        }
        pollfd p{in, POLLIN, 0};
        if (::poll(&p, 1, timeout) <= 0) continue;
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n <= 0) return;
        partial.append(buf, static_cast<std::size_t>(n));
        const std::size_t whole = partial.size() / sizeof(std::int32_t) * sizeof(std::int32_t);
        for (std::size_t at = 0; at < whole; at += sizeof(std::int32_t)) {
            std::memcpy(&reports->last, partial.data() + at, sizeof(std::int32_t));
            reports->acknowledged->push_back(reports->last);
        }
        partial.erase(0, whole);
        if (untilFirst && reports->last >= 0) return;
    }
}

TEST(SqlitePrefs, KilledWhileSavingKeepsEveryAcknowledgedCommit) {
    ks::Log::Init({.console = false});  // before fork: no logger threads or half-held locks
    kstest::TempDir dir;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayUs(500, 15000);
    int roundsWithReports = 0;
    std::vector<std::int32_t> acknowledged;  // over all rounds: each must still be there

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveUntilKilled(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        Reports reports{&acknowledged};
        // Most rounds kill while commits run; every fourth may land while the store opens, and
        // every eighth lasts long enough for the WAL to fill and be checkpointed under the kill.
        if (round % 4 != 0)
            ReadReports(fds[0], &reports, std::chrono::steady_clock::now() + std::chrono::seconds(5), false,
                        true);
        const auto delay = std::chrono::microseconds(round % 8 == 7 ? 60000 : delayUs(random));
        ReadReports(fds[0], &reports, std::chrono::steady_clock::now() + delay, false);
        ::kill(pid, SIGKILL);
        ReadReports(fds[0], &reports, {}, true);  // whatever it managed to say before dying
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with " << WEXITSTATUS(status);
        if (reports.last >= 0) ++roundsWithReports;

        auto store = ks::SqlitePrefs::Open(dir.path());
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(kstest::FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
        EXPECT_EQ(kstest::Sql(store->handle(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        const int counter = store->GetInt("counter", -1);
        EXPECT_GE(counter, reports.last);
        // A commit is all or nothing: the blob always belongs to the counter beside it.
        if (counter >= 0) {
            EXPECT_EQ(store->GetString("blob"), Blob(counter));
        }
        std::size_t lost = 0;
        std::int32_t firstLost = -1;
        for (std::int32_t step : acknowledged)
            if (store->GetInt(StepKey(step), -1) != step && lost++ == 0) firstLost = step;
        EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged steps, the first lost is "
                            << firstLost;
    }
    EXPECT_GE(roundsWithReports, 30) << "the saver was mostly killed before it committed anything";
}

}  // namespace
