#pragma once

// Filling the record's text fields and building its 488-byte call form for the shell.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/CodePage.h"
#include "tray/NotifyIconData.h"

namespace corvane::tray {

// Appends one zero character to `text`, copies it left-aligned into `field`, fills the rest
// with spaces and cuts what does not fit.
void FillTextField(std::span<char16_t> field, std::u16string_view text);

// The record as the shell takes it: integers unchanged (little-endian), each text field
// converted to the ANSI code page into as many bytes as it has characters, terminated inside
// its field.
std::array<std::uint8_t, kNotifyIconDataSize> ToCallForm(const NotifyIconData& nid,
                                                         platform::CodePage& codePage);

}  // namespace corvane::tray
