// Translation between SDL key codes, our KeyCode and the key names drive scripts use.
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace ks {
namespace {

// Converts keys between SDL's two numberings, KeyCode and text names. Letters and digits are
// worked out by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9 in unbroken runs. The
// other keys go through one table, searched from the top with the first match winning. Several
// rows can share a KeyCode, so going to KeyCode and back may give a different SDL key from the one
// that came in.
struct Named {
    const char* name;
    KeyCode key;
    SDL_Keycode sdl;
    SDL_Scancode scancode;  // where the key sits, whatever the layout prints on it
};

// Row order decides the reverse lookups: Escape comes back as "Escape", not "Esc" or "Back", and
// Return as "Enter" with the main key, not the keypad's. Put a new alias below the row that should
// win.
constexpr std::array kNamed = {
    Named{"Escape", KeyCode::Escape, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    Named{"Esc", KeyCode::Escape, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE},
    Named{"Back", KeyCode::Escape, SDLK_AC_BACK, SDL_SCANCODE_AC_BACK},
    Named{"Space", KeyCode::Space, SDLK_SPACE, SDL_SCANCODE_SPACE},
    Named{"Enter", KeyCode::Return, SDLK_RETURN, SDL_SCANCODE_RETURN},
    Named{"Return", KeyCode::Return, SDLK_RETURN, SDL_SCANCODE_RETURN},
    Named{"KeypadEnter", KeyCode::Return, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER},
    Named{"Backspace", KeyCode::Backspace, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    Named{"Tab", KeyCode::Tab, SDLK_TAB, SDL_SCANCODE_TAB},
    Named{"Delete", KeyCode::Delete, SDLK_DELETE, SDL_SCANCODE_DELETE},
    Named{"Home", KeyCode::Home, SDLK_HOME, SDL_SCANCODE_HOME},
    Named{"End", KeyCode::End, SDLK_END, SDL_SCANCODE_END},
    Named{"Left", KeyCode::LeftArrow, SDLK_LEFT, SDL_SCANCODE_LEFT},
    Named{"Right", KeyCode::RightArrow, SDLK_RIGHT, SDL_SCANCODE_RIGHT},
    Named{"Up", KeyCode::UpArrow, SDLK_UP, SDL_SCANCODE_UP},
    Named{"Down", KeyCode::DownArrow, SDLK_DOWN, SDL_SCANCODE_DOWN},
    Named{"LeftShift", KeyCode::LeftShift, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT},
    Named{"RightShift", KeyCode::RightShift, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT},
    Named{"LeftControl", KeyCode::LeftControl, SDLK_LCTRL, SDL_SCANCODE_LCTRL},
    Named{"RightControl", KeyCode::RightControl, SDLK_RCTRL, SDL_SCANCODE_RCTRL},
    Named{"LeftAlt", KeyCode::LeftAlt, SDLK_LALT, SDL_SCANCODE_LALT},
    Named{"RightAlt", KeyCode::RightAlt, SDLK_RALT, SDL_SCANCODE_RALT},
    Named{"F1", KeyCode::F1, SDLK_F1, SDL_SCANCODE_F1},
    Named{"F2", KeyCode::F2, SDLK_F2, SDL_SCANCODE_F2},
    Named{"F3", KeyCode::F3, SDLK_F3, SDL_SCANCODE_F3},
    Named{"F4", KeyCode::F4, SDLK_F4, SDL_SCANCODE_F4},
    Named{"F5", KeyCode::F5, SDLK_F5, SDL_SCANCODE_F5},
    Named{"F6", KeyCode::F6, SDLK_F6, SDL_SCANCODE_F6},
    Named{"F7", KeyCode::F7, SDLK_F7, SDL_SCANCODE_F7},
    Named{"F8", KeyCode::F8, SDLK_F8, SDL_SCANCODE_F8},
    Named{"F9", KeyCode::F9, SDLK_F9, SDL_SCANCODE_F9},
    Named{"F10", KeyCode::F10, SDLK_F10, SDL_SCANCODE_F10},
    Named{"F11", KeyCode::F11, SDLK_F11, SDL_SCANCODE_F11},
    Named{"F12", KeyCode::F12, SDLK_F12, SDL_SCANCODE_F12},
};

// Compares byte by byte, ignoring case. The casts matter because tolower is undefined for a
// negative char, which a non-ASCII byte can be.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
    // SDL's letter codes are the lower-case ASCII values, so 'w' is 22 past 'a' and lands on
    // KeyCode::W, 22 past A.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    for (const Named& n : kNamed)
        if (n.sdl == key) return n.key;
    return KeyCode::None;
}

KeyCode KeyCodeFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    // The digit row runs 1..9 then 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    // SDL places 0 after 9 while KeyCode places Alpha0 before Alpha1, so a single offset cannot
    // cover all ten digits.
    if (code == SDL_SCANCODE_0) return KeyCode::Alpha0;
    for (const Named& n : kNamed)
        if (n.scancode == code) return n.key;
    // Input drops None, so a key at an unlisted position has no effect on the key state.
    return KeyCode::None;
}

// Gives one position per key even where several lead to it: Android's back key reads as Escape,
// but Escape gives the Escape key's own scancode.
SDL_Scancode ScancodeFromKeyCode(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (k - static_cast<int>(KeyCode::A)));
    if (key == KeyCode::Alpha0) return SDL_SCANCODE_0;
    if (key >= KeyCode::Alpha1 && key <= KeyCode::Alpha9)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (k - static_cast<int>(KeyCode::Alpha1)));
    for (const Named& n : kNamed)
        if (n.key == key) return n.scancode;
    // An event built with this value is read by its key code instead, as Apply falls back when the
    // scancode is unknown.
    return SDL_SCANCODE_UNKNOWN;
}

// Letters come back in lower case, and table keys under the name in their first row. Values
// without a name, such as None and Count, give an empty string.
std::string KeyCodeName(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return std::string(1, static_cast<char>('a' + (k - static_cast<int>(KeyCode::A))));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
    for (const Named& n : kNamed)
        if (n.key == key) return n.name;
    return "";
}

// Offsets the letters and digits from SDLK_a and SDLK_0, so Alpha7 gives SDLK_0 + 7; other keys
// take the first matching row.
SDL_Keycode SdlFromKeyCode(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) return SDLK_a + (k - static_cast<int>(KeyCode::A));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return SDLK_0 + (k - static_cast<int>(KeyCode::Alpha0));
    for (const Named& n : kNamed)
        if (n.key == key) return n.sdl;
    return SDLK_UNKNOWN;
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Single characters are letters or digits; "W" and "w" both give KeyCode::W. Any other single
    // character falls through to the table, where no name is that short, and so finds nothing.
    if (name.size() == 1) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    for (const Named& n : kNamed)
        if (SameName(n.name, name)) return n.key;
    // An empty optional, not KeyCode::None, lets the caller tell a misspelt name from a real key.
    return std::nullopt;
}

}  // namespace ks
