#pragma once

// Text-to-number and text-to-Boolean conversions of command arguments, following the
// platform's locale-aware rules. Both throw Failure on text they do not accept.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::bridge {

// Blanks around the number are allowed; a fraction rounds half to even; a value outside the
// 32-bit signed range fails.
std::int32_t ToInt32(std::u16string_view text, char16_t decimalSeparator);

// true/false in any letter case, or a number (zero is false).
bool ToBoolean(std::u16string_view text, char16_t decimalSeparator);

// Splits at every occurrence of `delimiter` (exact match). Empty pieces count; an empty text
// gives no pieces at all. `delimiter` must not be empty.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter);

}  // namespace corvane::bridge
