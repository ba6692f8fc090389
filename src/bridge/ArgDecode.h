#pragma once

#include <string>
#include <string_view>

namespace corvane::bridge {

// Undoes exactly six escapes of a command argument ("%20" and five HTML entities), by six
// whole-text replacements in a fixed order. Not a general URL or HTML decoder.
std::u16string F_DecodeArg(std::u16string_view text);

}  // namespace corvane::bridge
