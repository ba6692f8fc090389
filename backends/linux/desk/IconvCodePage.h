#pragma once

// The ANSI code page on iconv: 936 (GBK), 950 (Big5) or 1252 (Western).

#include <memory>
#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace corvane::linuxdesk {

// 936 for zh_CN and zh_SG, 950 for zh_TW and zh_HK, 1252 for anything else. `localeText` is a
// POSIX locale name such as "zh_CN.UTF-8" or "zh_TW.Big5@euro".
int CodePageForLocale(std::string_view localeText);

// The locale text the user chose: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty. setlocale cannot tell us, since fresh machines have no generated locales.
std::string LocaleTextFromEnvironment();

// Converts with iconv. A character the code page lacks, and a lone surrogate, becomes one "?"
// per UTF-16 unit, as the Windows conversion does; a byte sequence that is not valid in the
// code page becomes one "?" per offending byte. Conversion never fails.
std::unique_ptr<platform::CodePage> MakeIconvCodePage(int codePage);

}  // namespace corvane::linuxdesk
