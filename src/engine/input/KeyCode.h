// The keys the game reads, independent of SDL so game code and drive scripts name them plainly.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>
#include <string>
#include <string_view>

namespace ks {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Escape, Space, Return, Backspace, Tab, Delete, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// Escape is also what Android's back key arrives as (SDLK_AC_BACK).
KeyCode KeyCodeFromSdl(SDL_Keycode key);
SDL_Keycode SdlFromKeyCode(KeyCode key);
// By position on the keyboard: KeyCode::W is the key left of E's place on a US keyboard, so the
// game's WASD sits under the same fingers on AZERTY, QWERTZ or Dvorak. Input reads keys this way;
// typed text comes from text-input events instead.
KeyCode KeyCodeFromScancode(SDL_Scancode code);
SDL_Scancode ScancodeFromKeyCode(KeyCode key);
// The name KeyCodeFromName reads back: "a", "7", "Escape", "Left", "F11"; empty for None.
std::string KeyCodeName(KeyCode key);
// "Escape", "Enter", "Left", "a", "7", "F11" ... case-insensitive; nothing for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace ks
