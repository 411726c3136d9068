// The game's icons, drawn once in code and shared by every screen that shows them: a padlock on
// whatever is locked, a cart on what is for sale, the coin beside a balance, the riders' avatars,
// and the arrow glyphs of buttons that point.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"

namespace ks {

enum class Icon { Padlock, Cart };

// The icon white on clear, so an Image's colour tints it; square, drawn on first use and kept.
const std::shared_ptr<Texture>& IconTexture(Icon icon);
// An image of `icon` in `colour`. It never takes the pointer from what it sits on.
Image& MakeIcon(GameObject& parent, const std::string& name, Icon icon, Spot spot, glm::vec4 colour);
// A coin: an orange disc round a darker middle (the child "Rim"), the size of `spot`.
Image& MakeCoin(GameObject& parent, const std::string& name, Spot spot);

// The riders' avatars: six round badges, each a helmet of its own colours and markings in the
// game's palette. Drawn in full colour (tint the image white) on first use and kept; an index
// outside 0..kAvatarCount-1 gives null.
constexpr int kAvatarCount = 6;
const std::shared_ptr<Texture>& AvatarTexture(int index);
// A soft ring that fades out from a circle's edge, white on clear: the glow round a chosen avatar.
const std::shared_ptr<Texture>& GlowRingTexture();

// Arrows as text, in DejaVu Sans: they take a label's size and colour like any word.
struct Arrow {
    static constexpr const char* left = "\xE2\x97\x80";   // a solid triangle pointing left
    static constexpr const char* right = "\xE2\x96\xB6";  // ... pointing right
    static constexpr const char* down = "\xE2\x96\xBE";   // a small one pointing down: a list opens
};

}  // namespace ks
