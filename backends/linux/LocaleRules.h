#pragma once

// What the user's locale decides for the shell, taken from the environment's locale text.
// Fresh machines often have no generated locales, so setlocale() cannot be trusted to tell the
// user's language; the text of LC_ALL / LC_xxx / LANG can.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::linuxwin {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The first non-empty of LC_ALL, `category` (e.g. "LC_MESSAGES") and LANG; "" when none is set.
std::string LocaleText(const EnvironmentLookup& getenv, const char* category);

// The string-table language for a locale text: 1028 for zh_TW, 3076 for zh_HK, 2052 for zh_CN
// and zh_SG, 1033 for anything else.
std::uint16_t StringLanguageOf(std::string_view localeText);

// The decimal separator of a locale text: what the C library's locale data says when that
// locale is installed, otherwise the usual separator of its language and territory.
char16_t DecimalSeparatorOf(std::string_view localeText);

// The separator from our own table, used when the locale is not installed.
char16_t KnownDecimalSeparator(std::string_view localeText);

// Unicode lower-casing; lone surrogates pass through unchanged.
std::u16string LowerCaseText(std::u16string_view text);

}  // namespace corvane::linuxwin
