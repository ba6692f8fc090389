#pragma once

// The ANSI code page on iconv: 936 (GBK), 950 (Big5) or 1252 (Western).

#include <memory>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "session/LocaleName.h"

namespace corvane::linuxdesk {

// Converts with iconv. A character the code page lacks, and a lone surrogate, becomes one "?"
// per UTF-16 unit, as the Windows conversion does; a byte sequence that is not valid in the
// code page becomes one "?" per offending byte. Conversion never fails.
std::unique_ptr<platform::CodePage> MakeIconvCodePage(int codePage);

// Chosen from the locale text of the ctype category (LC_ALL, LC_CTYPE, LANG): 936 for zh_CN and
// zh_SG, 950 for zh_TW and zh_HK, 1252 otherwise (CodePageForLocale).
std::unique_ptr<platform::CodePage> MakeCodePage(std::string_view localeText);

}  // namespace corvane::linuxdesk
