#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// A window handle. Handles are 32-bit values on every platform we run on (Win32 handles are
// sign-extended 32-bit values even in 64-bit processes, X11 ids are 29-bit).
using Handle = std::int32_t;

// Window-message values. wParam, lParam and results carry addresses for some messages, so
// they are pointer-sized, as on 64-bit Windows.
using Msg = std::int32_t;
using WParam = std::intptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// The address of a window or hook procedure as the platform knows it; 0 means none.
using ProcAddress = std::intptr_t;

// Module (DLL) handle; 0 means nothing was loaded.
using ModuleHandle = std::intptr_t;

// Window state of a top-level window.
enum class WindowState : std::int16_t { Normal = 0, Minimized = 1, Maximized = 2 };

// Geometry of forms and controls is in twips, 15 to the pixel whatever the display.
inline constexpr std::int32_t kTwipsPerPixel = 15;

// An icon picture. `handle` is what the tray record carries in hIcon; the picture is owned by
// whoever loaded it (the form library), never by the record.
struct IconPicture {
  std::int32_t handle = 0;
  friend bool operator==(const IconPicture&, const IconPicture&) = default;
};

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace corvane
