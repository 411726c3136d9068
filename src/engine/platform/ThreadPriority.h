// Work made ahead on workers (music for later scenes) must not take a core from the frames the
// player is waiting for: on a machine with few cores it would otherwise delay the first picture.
#pragma once

namespace ks {

class ThreadPriority {
  public:
    // Lowers the calling thread's priority for the rest of its life: a thread may not raise it
    // back. Only for a worker nothing waits for yet; never the main thread's. Best effort: where
    // the system refuses or has no such thing, the thread runs as before.
    static void Background();
};

}  // namespace ks
