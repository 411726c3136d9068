// A background worker yields to the others, and only that worker does: the frame's thread keeps
// its priority.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "engine/platform/ThreadPriority.h"

namespace ks {
namespace {

int NiceOfThisThread() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(ThreadPriority, OnlyTheWorkerThatAsksGoesToTheBackground) {
    const int before = NiceOfThisThread();
    if (before >= 19) GTEST_SKIP() << "already at the lowest priority";
    int worker = before;
    std::thread([&worker] {
        ThreadPriority::Background();
        worker = NiceOfThisThread();
    }).join();
    EXPECT_GT(worker, before);
    EXPECT_EQ(NiceOfThisThread(), before);
}

}  // namespace
}  // namespace ks
