#pragma once

// The window-message numbers the main window's hook handler looks at.

#include "base/Types.h"

namespace corvane::app {

inline constexpr Msg WM_ACTIVATE = 6;
inline constexpr WParam WA_ACTIVE = 1;
inline constexpr WParam WA_CLICKACTIVE = 2;

// Mouse messages the tray icon reports in lParam of its callback message.
inline constexpr LParam WM_LBUTTONUP = 514;
inline constexpr LParam WM_LBUTTONDBLCLK = 515;
inline constexpr LParam WM_RBUTTONUP = 517;

}  // namespace corvane::app
