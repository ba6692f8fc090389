// The low-level keyboard hook and the input clock, with keys injected through SendInput.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/Failure.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::Instance;
using testing::PumpUntil;

std::vector<std::pair<std::uint32_t, WParam>> g_keys;
Win32KeyboardHook* g_hook = nullptr;
platform::HookHandle g_hookHandle = 0;

LResult CoreKeyHook(std::int32_t nCode, WParam wParam, LParam lParam) {
  if (nCode == 0) {
    platform::KBDLLHOOKSTRUCT record;
    g_hook->RtlMoveMemory(&record, lParam, sizeof(record));
    g_keys.push_back({record.vkCode, wParam});
  }
  return g_hook->CallNextHookEx(g_hookHandle, nCode, wParam, lParam);
}

INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

TEST(KeyboardHookTest, SeesShiftAltZInjectedWithSendInputAsVirtualKeysAndMessages) {
  EventRelay relay;
  Win32KeyboardHook hook(relay);
  g_hook = &hook;
  g_keys.clear();
  g_hookHandle = hook.SetWindowsHookExW(WH_KEYBOARD_LL, hook.AddressOf(&CoreKeyHook),
                                        reinterpret_cast<std::intptr_t>(Instance()), 0);
  ASSERT_NE(g_hookHandle, 0);

  INPUT inputs[] = {Key(VK_LSHIFT, false), Key(VK_LMENU, false), Key('Z', false),
                    Key('Z', true),        Key(VK_LMENU, true),  Key(VK_LSHIFT, true)};
  const DWORD before = ::GetTickCount();
  ASSERT_EQ(::SendInput(6, inputs, sizeof(INPUT)), 6u);
  PumpUntil([] { return g_keys.size() >= 6; });

  const std::vector<std::pair<std::uint32_t, WParam>> expected = {
      {160, 256}, {164, 260}, {90, 260}, {90, 261}, {164, 257}, {160, 257}};
  EXPECT_EQ(g_keys, expected);
  EXPECT_TRUE(hook.UnhookWindowsHookEx(g_hookHandle));
  EXPECT_FALSE(hook.UnhookWindowsHookEx(g_hookHandle)) << "a removed hook cannot go twice";

  // The injected input is the desktop's last input.
  Win32InputClock clock;
  platform::LASTINPUTINFO info;
  info.cbSize = 8;
  ASSERT_TRUE(clock.GetLastInputInfo(info));
  const std::uint32_t now = clock.GetTickCount();
  EXPECT_LE(static_cast<std::uint32_t>(info.dwTime - before), now - before);
  EXPECT_LT(now - info.dwTime, 5000u);
}

TEST(KeyboardHookTest, RtlMoveMemoryFromNoAddressFails) {
  EventRelay relay;
  Win32KeyboardHook hook(relay);
  platform::KBDLLHOOKSTRUCT record;
  EXPECT_THROW(hook.RtlMoveMemory(&record, 0, sizeof(record)), Failure);
}

}  // namespace
}  // namespace corvane::win32
