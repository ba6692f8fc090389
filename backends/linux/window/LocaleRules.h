#pragma once

// What the user's locale decides for the window side, from the environment's locale text
// (desk/LocaleName.h reads and parses it).

#include <string>
#include <string_view>

namespace corvane::linuxwin {

// The decimal separator of a locale text: what the C library's locale data says when that
// locale is installed, otherwise the usual separator of its language and territory.
char16_t DecimalSeparatorOf(std::string_view localeText);

// The separator from our own table, used when the locale is not installed.
char16_t KnownDecimalSeparator(std::string_view localeText);

// Unicode lower-casing; lone surrogates pass through unchanged.
std::u16string LowerCaseText(std::u16string_view text);

}  // namespace corvane::linuxwin
