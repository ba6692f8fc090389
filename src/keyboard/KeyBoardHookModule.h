#pragma once

// The desktop-wide low-level keyboard hook and the two Shift+Alt hot keys. Its state is
// process-wide, as the platform calls LowLevelKeyboardProc as a plain procedure.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Types.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/KeyboardHook.h"

namespace corvane {
class Client;
}

namespace corvane::keyboard {

inline constexpr std::int32_t VK_LSHIFT = 160;
inline constexpr std::int32_t VK_RSHIFT = 161;
inline constexpr std::int32_t VK_LMENU = 164;  // the left Alt key
inline constexpr std::int32_t VK_RMENU = 165;  // the right Alt key

// The module's state, one per process, all zero at start.
struct KeyBoardHookState {
  // Above 0 while installed; 0, or -1 after a failed removal, reads as not installed.
  platform::HookHandle m_hKeyHook = 0;
  bool m_shiftDown = false;
  bool m_altDown = false;
  // Wired once at the composition root: the platform and the window whose letters and actions
  // the hot keys use.
  platform::KeyboardHook* api = nullptr;
  platform::CodePage* codePage = nullptr;
  platform::Application* app = nullptr;
  Client* client = nullptr;
};

KeyBoardHookState& State();
void Bind(platform::KeyboardHook& api, platform::CodePage& codePage, platform::Application& app,
          Client& client);

// True when a hook is installed afterwards; a second call while installed changes nothing.
bool InstallKeyHook();
// True when the removal succeeded.
bool RemoveKeyHook();
// The hook procedure handed to the platform. Observes only: every event is passed on with the
// values as received, and nothing the hot-key actions throw leaves it.
LResult LowLevelKeyboardProc(std::int32_t nCode, WParam wParam, LParam lParam) noexcept;
// The virtual-key code of the 20-byte event record at the address `lParam`.
std::uint32_t GetVkCode(LParam lParam);
// Keeps the modifier flags and fires a hot key on Shift+Alt+key down.
void TrackKey(std::int32_t vk, std::int32_t keyMsg);
// Carries out the action whose letter names `keyCode`, the pop-up letter first.
void FireHotKey(std::int16_t keyCode);

// Tells the platform the key codes the window's two letters stand for now.
void TellHotKeys();

// The key code a hot-key letter stands for: its first character in the ANSI code page, a
// double-byte character as lead byte * 256 + trail byte in 16 bits. None for an empty letter.
std::optional<std::int16_t> LetterCode(platform::CodePage& codePage, std::u16string_view letter);

}  // namespace corvane::keyboard
