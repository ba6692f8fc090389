#pragma once

// Placement and activation of top-level windows, and the desktop's input clock.
// Operations may throw corvane::Failure.

#include <cstdint>

#include "base/Types.h"

namespace corvane::platform {

inline constexpr Handle HWND_TOPMOST = -1;
inline constexpr Handle HWND_NOTOPMOST = -2;
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual Handle GetForegroundWindow() = 0;
  virtual bool SetForegroundWindow(Handle hWnd) = 0;
  virtual bool SetWindowPos(Handle hWnd, Handle insertAfter, std::int32_t x, std::int32_t y,
                            std::int32_t cx, std::int32_t cy, std::uint32_t flags) = 0;
  // Flips the caption and taskbar button between normal and highlighted when `invert`.
  virtual bool FlashWindow(Handle hWnd, bool invert) = 0;
  // The client rectangle in pixels; left and top are 0.
  virtual bool GetClientRect(Handle hWnd, Rect& rect) = 0;
};

struct LASTINPUTINFO {
  std::uint32_t cbSize = 0;
  std::uint32_t dwTime = 0;
};

class InputClock {
 public:
  virtual ~InputClock() = default;
  // Fills dwTime with the tick count of the last input anywhere on the desktop; false on failure.
  virtual bool GetLastInputInfo(LASTINPUTINFO& info) = 0;
  // Milliseconds since the system started; wraps to 0 after 2^32 - 1.
  virtual std::uint32_t GetTickCount() = 0;
};

}  // namespace corvane::platform
