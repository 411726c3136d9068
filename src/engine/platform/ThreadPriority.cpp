#include "engine/platform/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ks {

void ThreadPriority::Background() {
#if defined(__linux__)
    // On Linux (and Android) a thread's nice value is its own: the thread id names just this one.
    // Ten steps below the rest (a game started under nice keeps its workers below itself) leaves the
    // thread about a tenth of a core that a busy thread of the game also wants.
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno != 0) return;
    setpriority(PRIO_PROCESS, self, std::min(now + 10, 19));
#endif
}

}  // namespace ks
