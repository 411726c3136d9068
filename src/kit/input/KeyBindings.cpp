// The binding table: defaults, the store's text form, and moving a key between actions.
#include "kit/input/KeyBindings.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

namespace ks::kit {
namespace {

// Listed in RaceAction's order, since ActionName looks names up by index. StoreKey builds the
// preference keys from them too, so renaming one cuts players off from the bindings they saved
// under the old name.
constexpr std::array<const char*, KeyBindings::kActions> kActionNames = {"Throttle",   "Brake", "SteerLeft",
                                                                         "SteerRight", "Reset", "LookBack"};

// No range check here: a caller handed an arbitrary action compares the result with kActions
// before indexing.
std::size_t Index(RaceAction action) {
    return static_cast<std::size_t>(action);
}

}  // namespace

KeyBindings KeyBindings::Defaults() {
    KeyBindings b;
    b.keys_[Index(RaceAction::Throttle)] = {KeyCode::W, KeyCode::UpArrow, KeyCode::None};
    b.keys_[Index(RaceAction::Brake)] = {KeyCode::S, KeyCode::DownArrow, KeyCode::Space};
    b.keys_[Index(RaceAction::SteerLeft)] = {KeyCode::A, KeyCode::LeftArrow, KeyCode::None};
    b.keys_[Index(RaceAction::SteerRight)] = {KeyCode::D, KeyCode::RightArrow, KeyCode::None};
    b.keys_[Index(RaceAction::Reset)] = {KeyCode::R, KeyCode::None, KeyCode::None};
    b.keys_[Index(RaceAction::LookBack)] = {KeyCode::C, KeyCode::None, KeyCode::None};
    return b;
}

KeyBindings KeyBindings::Load() {
    const KeyBindings defaults = Defaults();
    // An empty list stands both for an action with nothing stored and for one whose stored names
    // were all unreadable or reserved; both get defaults below.
    std::array<std::vector<KeyCode>, kActions> stored;
    for (std::size_t a = 0; a < kActions; ++a) {
        const std::string key = StoreKey(static_cast<RaceAction>(a));
        if (!PlayerPrefs::HasKey(key)) continue;
        const std::string text = PlayerPrefs::GetString(key);
        std::istringstream words(text);
        for (std::string name; words >> name;)
            if (const auto code = KeyCodeFromName(name); code && !Reserved(*code)) stored[a].push_back(*code);
        if (stored[a].empty())
            Log::Error("The stored keys for {} (\"{}\") name no key the game can use; using the defaults.",
                       ActionName(static_cast<RaceAction>(a)), text);
    }
    // The player's own choices first, then the defaults of the other actions, each key given once:
    // a default key the player moved to another action stays there.
    KeyBindings b;
    // Looks through every action filled so far, so the order of filling decides who gets a
    // contested key.
    auto taken = [&b](KeyCode k) {
        return std::ranges::any_of(
            b.keys_, [k](const Keys& keys) { return std::ranges::find(keys, k) != keys.end(); });
    };
    // Two passes, stored actions first. If Throttle was stored with S alone, it takes S in the
    // first pass; in the second, Brake finds S taken and ends up with Down, Space and an empty
    // slot.
    for (const bool own : {true, false}) {
        for (std::size_t a = 0; a < kActions; ++a) {
            if (stored[a].empty() == own) continue;
            std::size_t slot = 0;
            // The slot advances only when a key is accepted, so gaps close up, repeats are dropped
            // and keys beyond the third are ignored.
            const auto fill = [&](KeyCode k) {
                if (k != KeyCode::None && slot < kKeysPerAction && !taken(k)) b.keys_[a][slot++] = k;
            };
            if (own)
                std::ranges::for_each(stored[a], fill);
            else
                std::ranges::for_each(defaults.keys_[a], fill);
        }
    }
    return b;
}

// Empty slots are not written, so a key's slot number may change after a reload. An action left
// with no keys gets its defaults back from Load, less those in use elsewhere.
void KeyBindings::Save() const {
    for (std::size_t a = 0; a < kActions; ++a) {
        std::string text;
        for (KeyCode k : keys_[a]) {
            if (k == KeyCode::None) continue;
            if (!text.empty()) text += ' ';
            text += KeyCodeName(k);
        }
        PlayerPrefs::SetString(StoreKey(static_cast<RaceAction>(a)), text);
    }
}

const KeyBindings::Keys& KeyBindings::keys(RaceAction action) const {
    // Static, so the reference returned for an out-of-range action stays valid; Held and Pressed
    // then find no key.
    static const Keys kNone{};
    return Index(action) < kActions ? keys_[Index(action)] : kNone;
}

bool KeyBindings::Reserved(KeyCode key) {
    return key == KeyCode::Escape || key == KeyCode::F3 || key == KeyCode::F11 || key == KeyCode::F12;
}

bool KeyBindings::Bind(RaceAction action, std::size_t slot, KeyCode key) {
    if (Index(action) >= kActions || slot >= kKeysPerAction || key == KeyCode::None ||
        key >= KeyCode::Count || Reserved(key))
        return false;
    // Clears the key from this action's other slots as well. Binding W to Brake's slot 0 over the
    // defaults leaves Throttle with Up only, and S, overwritten, bound to nothing.
    for (Keys& keys : keys_) std::ranges::replace(keys, key, KeyCode::None);
    keys_[Index(action)][slot] = key;
    return true;
}

bool KeyBindings::Held(RaceAction action) const {
    return std::ranges::any_of(keys(action),
                               [](KeyCode k) { return k != KeyCode::None && Input::GetKey(k); });
}

bool KeyBindings::Pressed(RaceAction action) const {
    return std::ranges::any_of(keys(action),
                               [](KeyCode k) { return k != KeyCode::None && Input::GetKeyDown(k); });
}

const char* KeyBindings::ActionName(RaceAction action) {
    return Index(action) < kActions ? kActionNames[Index(action)] : "";
}

std::string KeyBindings::StoreKey(RaceAction action) {
    return std::string(keys::KeyBindingPrefix) + ActionName(action);
}

}  // namespace ks::kit
