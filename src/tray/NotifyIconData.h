#pragma once

// The main window's tray icon record, NOTIFYICONDATA in its 488-byte form. The text fields hold
// a fixed number of UTF-16 units in memory; the call form converts them to the ANSI code page.

#include <array>
#include <cstdint>

namespace corvane::tray {

inline constexpr std::uint32_t kNotifyIconDataSize = 488;
inline constexpr std::int32_t WM_TRAY_CALLBACK = 2025;

inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;
inline constexpr std::uint32_t NIF_INFO = 16;
inline constexpr std::uint32_t NIIF_INFO = 1;

struct NotifyIconData {
  std::int32_t cbSize = 0;
  std::int32_t hWnd = 0;
  std::int32_t uID = 0;
  std::int32_t uFlags = 0;
  std::int32_t uCallbackMessage = 0;
  std::int32_t hIcon = 0;
  std::array<char16_t, 128> szTip{};
  std::int32_t dwState = 0;
  std::int32_t dwStateMask = 0;
  std::array<char16_t, 256> szInfo{};
  std::int32_t uTimeout = 0;
  std::array<char16_t, 64> szInfoTitle{};
  std::int32_t dwInfoFlags = 0;
};

}  // namespace corvane::tray
