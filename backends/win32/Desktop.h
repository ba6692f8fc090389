#pragma once

// Placement, activation and the input clock on the real user32 and kernel32 calls.

#include "Win32.h"

namespace corvane::win32 {

class Win32Desktop final : public platform::Desktop {
 public:
  Handle GetForegroundWindow() override { return FromHwnd(::GetForegroundWindow()); }
  bool SetForegroundWindow(Handle hWnd) override {
    return ::SetForegroundWindow(ToHwnd(hWnd)) != FALSE;
  }
  bool SetWindowPos(Handle hWnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                    std::int32_t cx, std::int32_t cy, std::uint32_t flags) override {
    return ::SetWindowPos(ToHwnd(hWnd), ToHwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
  }
  bool FlashWindow(Handle hWnd, bool invert) override {
    return ::FlashWindow(ToHwnd(hWnd), invert ? TRUE : FALSE) != FALSE;
  }
  bool GetClientRect(Handle hWnd, Rect& rect) override {
    RECT r{};
    if (::GetClientRect(ToHwnd(hWnd), &r) == FALSE) return false;
    rect = Rect{r.left, r.top, r.right, r.bottom};
    return true;
  }
};

class Win32InputClock final : public platform::InputClock {
 public:
  bool GetLastInputInfo(platform::LASTINPUTINFO& info) override {
    ::LASTINPUTINFO native{};
    native.cbSize = info.cbSize == sizeof(native) ? info.cbSize : sizeof(native);
    if (::GetLastInputInfo(&native) == FALSE) return false;
    info.dwTime = native.dwTime;
    return true;
  }
  std::uint32_t GetTickCount() override { return ::GetTickCount(); }
};

}  // namespace corvane::win32
