#pragma once

// The one way the backend reaches the Windows headers. The platform interfaces name several
// things the way the Windows headers do (WM_KEYDOWN, IDOK, NIM_ADD, HWND_TOPMOST ...), and
// those are macros there; the interfaces are therefore always seen before the macros exist.

#include "app/Client.h"
#include "platform/Platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

// A macro for memmove in the headers; the keyboard hook's member of that name is ours.
#undef RtlMoveMemory

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Types.h"
#include "common/Twips.h"

namespace corvane::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline HWND ToHwnd(Handle handle) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}
// Window handles fit 32 bits on every Windows, also in 64-bit processes.
inline Handle FromHwnd(HWND hwnd) {
  return static_cast<Handle>(reinterpret_cast<std::intptr_t>(hwnd));
}

inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}
inline std::u16string Utf16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

using backend::ToPixels;
using backend::ToTwips;

}  // namespace corvane::win32
