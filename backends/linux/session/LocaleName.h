#pragma once

// The user's locale as the shell reads it: one parser of locale names and one reading of the
// environment, for the string table's language and for the ANSI code page alike. Fresh
// machines often have no generated locales, so setlocale() cannot be trusted to tell the user's
// language; the text of LC_ALL / LC_xxx / LANG can.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::linuxdesk {

// The part of a POSIX locale name that decides anything here.
struct LocaleName {
  std::string language;   // lower case, e.g. "zh"; "c" for "C"
  std::string territory;  // upper case, e.g. "TW"; "" when the name has none
};

// "zh_TW.UTF-8@euro", "zh-tw" and "ZH_tw" -> {"zh", "TW"}: language and territory, case-
// insensitive, split at '_' or '-'; the codeset and the @modifier are ignored.
LocaleName ParseLocaleName(std::string_view localeText);

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The locale text of one category the way the C library would pick it: the first non-empty of
// LC_ALL, `category` (e.g. "LC_MESSAGES") and LANG; "" when none is set.
std::string LocaleText(const EnvironmentLookup& getenv, const char* category);
// The same, on this process's environment.
std::string LocaleTextFromEnvironment(const char* category);

// The categories each decision reads, as on Windows where the interface language and the ANSI
// code page are separate settings too.
inline constexpr const char* kStringsCategory = "LC_MESSAGES";
inline constexpr const char* kCodePageCategory = "LC_CTYPE";
inline constexpr const char* kNumbersCategory = "LC_NUMERIC";

// The string-table language: 1028 for zh_TW, 3076 for zh_HK, 2052 for zh_CN and zh_SG, 1033 for
// anything else.
std::uint16_t StringLanguageOf(std::string_view localeText);

// The ANSI code page: 936 for zh_CN and zh_SG, 950 for zh_TW and zh_HK, 1252 for anything else.
int CodePageForLocale(std::string_view localeText);

}  // namespace corvane::linuxdesk
