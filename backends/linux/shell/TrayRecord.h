#pragma once

// The tray icon record as the shell call receives it: the 488-byte little-endian form with
// ANSI text fields. Parsing is pure so that every record content can be tested bare.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/CodePage.h"
#include "tray/NotifyIconData.h"

namespace corvane::linuxdesk {

// The layout is the core's own record's.
inline constexpr std::size_t kTrayRecordSize = tray::kNotifyIconDataSize;
inline constexpr std::uint32_t kNifMessage = tray::NIF_MESSAGE;
inline constexpr std::uint32_t kNifIcon = tray::NIF_ICON;
inline constexpr std::uint32_t kNifTip = tray::NIF_TIP;
inline constexpr std::uint32_t kNifInfo = tray::NIF_INFO;

struct TrayRecord {
  std::uint32_t cbSize = 0;
  std::int32_t hWnd = 0;
  std::int32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::int32_t uCallbackMessage = 0;
  std::int32_t hIcon = 0;
  std::u16string tip;
  std::u16string info;
  std::int32_t uTimeout = 0;
  std::u16string infoTitle;
  std::uint32_t dwInfoFlags = 0;
};

// Reads the record; nullopt when it is shorter than 488 bytes. A text field without a zero
// byte ends at the end of its field. Conversion failures of a text leave that text empty.
std::optional<TrayRecord> ParseTrayRecord(std::span<const std::uint8_t> bytes,
                                          platform::CodePage& codePage);

}  // namespace corvane::linuxdesk
