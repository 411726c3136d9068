// The race keys as the player set them: up to three keys an action, stored by name in the
// preferences ("KeyBindingThrottle" = "w Up"). The defaults are WASD and the arrows, R to reset and
// C to look back; keys are read by their place on the keyboard, so the defaults suit every layout.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/input/KeyCode.h"

namespace ks::kit {

enum class RaceAction { Throttle, Brake, SteerLeft, SteerRight, Reset, LookBack, Count };

class KeyBindings {
  public:
    static constexpr std::size_t kKeysPerAction = 3;
    static constexpr std::size_t kActions = static_cast<std::size_t>(RaceAction::Count);
    using Keys = std::array<KeyCode, kKeysPerAction>;  // KeyCode::None marks an empty slot

    static KeyBindings Defaults();
    // The stored bindings. An action with nothing stored, or with no key name that can be read,
    // keeps its defaults (said in the log), so the bike can always be ridden.
    static KeyBindings Load();
    // Writes every action, so a later change of the defaults does not move the player's keys.
    void Save() const;

    const Keys& keys(RaceAction action) const;
    // Puts `key` in `slot` of `action`, taking it off any other action first, so one key never
    // does two things. Refused (false, nothing changes): KeyCode::None, a slot past the last, an
    // action past the last, and the keys the game keeps for itself: Escape (back), F3, F11, F12.
    bool Bind(RaceAction action, std::size_t slot, KeyCode key);
    static bool Reserved(KeyCode key);

    // Any of the action's keys held, or pressed this frame.
    bool Held(RaceAction action) const;
    bool Pressed(RaceAction action) const;

    static const char* ActionName(RaceAction action);  // "Throttle", "Brake", ...
    static std::string StoreKey(RaceAction action);    // "KeyBindingThrottle", ...

  private:
    std::array<Keys, kActions> keys_{};
};

}  // namespace ks::kit
