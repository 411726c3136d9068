// The size of what the game draws into, in pixels. The window backend keeps it current; the
// headless backend leaves the 1280x720 landscape reference.
#pragma once

namespace ks {

class Screen {
  public:
    static constexpr int kReferenceWidth = 1280;
    static constexpr int kReferenceHeight = 720;
    static inline int width = kReferenceWidth;
    static inline int height = kReferenceHeight;
    static inline float dpiScale = 1.0f;  // drawable pixels per window point (HiDPI)
    static inline bool fullScreen = false;
};

}  // namespace ks
