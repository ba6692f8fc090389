#pragma once

// Subclassing and the low-level keyboard hook on the real user32 calls, with native entry
// points for the core's procedures.

#include "Win32.h"

namespace corvane::win32 {

class EventRelay;

class Win32WindowProcedures final : public platform::WindowProcedures {
 public:
  explicit Win32WindowProcedures(EventRelay& relay);
  ProcAddress AddressOf(platform::CoreWndProc proc) override;
  ProcAddress SetWindowLongA(Handle hWnd, std::int32_t index, ProcAddress newLong) override;
  LResult CallWindowProcA(ProcAddress prevProc, Handle hWnd, Msg msg, WParam wParam,
                          LParam lParam) override;
};

class Win32KeyboardHook final : public platform::KeyboardHook {
 public:
  explicit Win32KeyboardHook(EventRelay& relay);
  ProcAddress AddressOf(platform::CoreHookProc proc) override;
  platform::HookHandle SetWindowsHookExW(std::int32_t idHook, ProcAddress proc, std::intptr_t hMod,
                                         std::uint32_t threadId) override;
  bool UnhookWindowsHookEx(platform::HookHandle hook) override;
  LResult CallNextHookEx(platform::HookHandle hook, std::int32_t nCode, WParam wParam,
                         LParam lParam) override;
  void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) override;
};

}  // namespace corvane::win32
