#pragma once

// Replacing and calling a window's procedure (subclassing). Operations may throw
// corvane::Failure.

#include <cstdint>

#include "base/Types.h"

namespace corvane::platform {

inline constexpr std::int32_t GWL_WNDPROC = -4;

// A window procedure written in the core.
using CoreWndProc = LResult (*)(Handle hWnd, Msg msg, WParam wParam, LParam lParam);

class WindowProcedures {
 public:
  virtual ~WindowProcedures() = default;
  // The address under which the platform calls `proc` as a window procedure.
  virtual ProcAddress AddressOf(CoreWndProc proc) = 0;
  // With GWL_WNDPROC: installs `newLong` as the window's procedure and returns the previous
  // one, 0 on failure.
  virtual ProcAddress SetWindowLongA(Handle hWnd, std::int32_t index, ProcAddress newLong) = 0;
  virtual LResult CallWindowProcA(ProcAddress prevProc, Handle hWnd, Msg msg, WParam wParam,
                                  LParam lParam) = 0;
};

}  // namespace corvane::platform
