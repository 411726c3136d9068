// Loads the OpenGL driver's libraries on a worker while the main thread opens the display. A
// software or Mesa driver is some 25 MB of code whose loading (its own and LLVM's relocations)
// is otherwise the longest wait before the window can be created; the window then finds it loaded.
#pragma once

#include <thread>
#include <vector>

namespace ks {

class GraphicsDriverPreload {
  public:
    // Starts at once. Only a guess at what the window will ask for: a library that is not used
    // costs the worker's time and is let go again with this object.
    GraphicsDriverPreload();
    // Waits for the worker, then drops its hold on the libraries: those the window loaded stay.
    ~GraphicsDriverPreload();
    GraphicsDriverPreload(const GraphicsDriverPreload&) = delete;
    GraphicsDriverPreload& operator=(const GraphicsDriverPreload&) = delete;

  private:
    std::vector<void*> handles_;  // written by the worker only, read after it has been joined
    std::thread worker_;
};

}  // namespace ks
