#include "keyboard/KeyBoardHookModule.h"

#include <cassert>
#include <limits>

#include "base/Guard.h"

namespace corvane::keyboard {

KeyBoardHookState& State() {
  static KeyBoardHookState state;
  return state;
}

void Bind(platform::KeyboardHook& api, platform::CodePage& codePage, platform::Application& app,
          Client& client) {
  KeyBoardHookState& s = State();
  s.api = &api;
  s.codePage = &codePage;
  s.app = &app;
  s.client = &client;
}

bool InstallKeyHook() {
  KeyBoardHookState& s = State();
  assert(s.api && s.app && "Bind comes first");
  if (s.m_hKeyHook <= 0) {
    // A platform that throws instead of answering 0 leaves the hook not installed all the same.
    s.m_hKeyHook = trapped(platform::HookHandle{0}, [&] {
      return s.api->SetWindowsHookExW(
          platform::WH_KEYBOARD_LL, s.api->AddressOf(&LowLevelKeyboardProc), s.app->hInstance(), 0);
    });
  }
  return s.m_hKeyHook != 0;
}

bool RemoveKeyHook() {
  KeyBoardHookState& s = State();
  assert(s.api && "Bind comes first");
  // Also called when nothing is installed; the unhook then fails and the handle reads -1, which
  // a later InstallKeyHook takes as not installed.
  const bool removed = trapped(false, [&] { return s.api->UnhookWindowsHookEx(s.m_hKeyHook); });
  s.m_hKeyHook = removed ? 0 : -1;
  return s.m_hKeyHook == 0;
}

LResult LowLevelKeyboardProc(std::int32_t nCode, WParam wParam, LParam lParam) noexcept {
  KeyBoardHookState& s = State();
  if (s.api == nullptr) return 0;
  if (nCode == platform::HC_ACTION) {
    // The hot-key actions run here, before the event goes on; whatever they throw stays here.
    guarded([&] {
      const std::uint32_t vk = GetVkCode(lParam);
      if (vk > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return;
      TrackKey(static_cast<std::int32_t>(vk), static_cast<std::int32_t>(wParam));
    });
  }
  return trapped(LResult{0},
                 [&] { return s.api->CallNextHookEx(s.m_hKeyHook, nCode, wParam, lParam); });
}

std::uint32_t GetVkCode(LParam lParam) {
  platform::KBDLLHOOKSTRUCT record{};
  if (lParam == 0) return 0;  // no record to read: no key
  State().api->RtlMoveMemory(&record, lParam, sizeof record);
  return record.vkCode;
}

void TrackKey(std::int32_t vk, std::int32_t keyMsg) {
  KeyBoardHookState& s = State();
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
    // While Alt is down the platform reports Shift as a system key (260/261).
    const std::int32_t m = s.m_altDown ? keyMsg - 4 : keyMsg;
    if (m == platform::WM_KEYUP) {
      s.m_shiftDown = false;
    } else if (m == platform::WM_KEYDOWN) {
      s.m_shiftDown = true;
    }
  } else if (vk == VK_LMENU || vk == VK_RMENU) {
    if (keyMsg == platform::WM_KEYUP) {
      s.m_altDown = false;
    } else if (keyMsg == platform::WM_SYSKEYDOWN) {
      s.m_altDown = true;
    }
  } else if (s.m_altDown && s.m_shiftDown && keyMsg == platform::WM_SYSKEYDOWN) {
    // Virtual-key codes run from 1 to 254; anything wider names no key.
    if (vk >= std::numeric_limits<std::int16_t>::min() &&
        vk <= std::numeric_limits<std::int16_t>::max())
      FireHotKey(static_cast<std::int16_t>(vk));
  }
}

}  // namespace corvane::keyboard
