#pragma once

// Text-to-number and text-to-Boolean conversions of command arguments, following the
// platform's locale-aware rules (both throw Failure on text they do not accept), and the
// plain text helpers the commands and addresses share.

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

// ASCII letters folded to lower case, every other unit kept: schemes, hosts and the words of
// commands are compared this way, never by locale.
char16_t AsciiLower(char16_t c);
std::u16string AsciiLowered(std::u16string_view text);

// Whether `text` is `lowerWord` (written in lower case) with its ASCII letters in any case.
bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view lowerWord);

// Splits at every occurrence of `delimiter` (exact match). Empty pieces count; an empty text
// gives no pieces at all. `delimiter` must not be empty.
std::vector<std::u16string> Split(std::u16string_view text, std::u16string_view delimiter);

}  // namespace corvane::bridge
