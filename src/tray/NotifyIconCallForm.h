#pragma once

// Filling the record's text fields and building its 488-byte call form for the shell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/CodePage.h"
#include "tray/NotifyIconData.h"

namespace corvane::tray {

// Byte offsets of the fields in the call form.
inline constexpr std::size_t kOffsetCbSize = 0;
inline constexpr std::size_t kOffsetHWnd = 4;
inline constexpr std::size_t kOffsetUID = 8;
inline constexpr std::size_t kOffsetUFlags = 12;
inline constexpr std::size_t kOffsetUCallbackMessage = 16;
inline constexpr std::size_t kOffsetHIcon = 20;
inline constexpr std::size_t kOffsetSzTip = 24;
inline constexpr std::size_t kOffsetDwState = 152;
inline constexpr std::size_t kOffsetDwStateMask = 156;
inline constexpr std::size_t kOffsetSzInfo = 160;
inline constexpr std::size_t kOffsetUTimeout = 416;
inline constexpr std::size_t kOffsetSzInfoTitle = 420;
inline constexpr std::size_t kOffsetDwInfoFlags = 484;

// Appends one zero character to `text`, copies it left-aligned into `field`, fills the rest
// with spaces and cuts what does not fit.
void FillTextField(std::span<char16_t> field, std::u16string_view text);

// Converts one text field to the ANSI code page into `out` (as many bytes as the field has
// characters). Conversion output beyond the field is cut; a double-byte character that the cut
// would split is dropped whole. When no zero byte is left inside, the text is shortened so that
// a terminating zero fits in the last byte, again without splitting a character.
void ConvertTextField(std::span<const char16_t> field, std::span<std::uint8_t> out,
                      platform::CodePage& codePage);

// The record as the shell takes it: integers unchanged (little-endian), each text field
// converted to the ANSI code page into as many bytes as it has characters, terminated inside
// its field.
std::array<std::uint8_t, kNotifyIconDataSize> ToCallForm(const NotifyIconData& nid,
                                                         platform::CodePage& codePage);

}  // namespace corvane::tray
