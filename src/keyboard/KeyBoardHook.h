#pragma once

// The desktop-wide low-level keyboard hook and the two Shift+Alt hot keys. Its state is
// process-wide, as the platform calls LowLevelKeyboardProc as a plain procedure.

#include <cstdint>

#include "base/Types.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/KeyboardHook.h"

namespace corvane {
class Client;
}

namespace corvane::keyboard {

// The module's state, one per process, all zero at start.
struct KeyBoardHookState {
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
// Back to the state at process start; for tests.
void ResetForTests();

bool InstallKeyHook();
bool RemoveKeyHook();
LResult LowLevelKeyboardProc(std::int32_t nCode, WParam wParam, LParam lParam);
std::uint32_t GetVkCode(LParam lParam);
void TrackKey(std::int32_t vk, std::int32_t keyMsg);
void FireHotKey(std::int16_t keyCode);

}  // namespace corvane::keyboard
