// The size of what the game draws into, in pixels. The window backend keeps it current; the
// headless backend leaves the 1280x720 landscape reference.
#pragma once

namespace ks {

struct ScreenInsets {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class Screen {
  public:
    static constexpr int kReferenceWidth = 1280;
    static constexpr int kReferenceHeight = 720;
    static inline int width = kReferenceWidth;
    static inline int height = kReferenceHeight;
    static inline float dpiScale = 1.0f;  // drawable pixels per window point (HiDPI)
    static inline bool fullScreen = false;
    // Pixels at each edge that the system keeps for itself (a phone's notch, rounded corners, a
    // gesture bar), set by a backend that knows them; the UI keeps its controls clear of them.
    static inline ScreenInsets systemInsets{};
};

}  // namespace ks
