#pragma once

// The ANSI code page on iconv: 936 (GBK), 950 (Big5) or 1252 (Western).

#include <memory>
#include <string>
#include <string_view>

#include "desk/LocaleName.h"
#include "platform/CodePage.h"

namespace corvane::linuxdesk {

// Converts with iconv. A character the code page lacks, and a lone surrogate, becomes one "?"
// per UTF-16 unit, as the Windows conversion does; a byte sequence that is not valid in the
// code page becomes one "?" per offending byte. Conversion never fails.
std::unique_ptr<platform::CodePage> MakeIconvCodePage(int codePage);

}  // namespace corvane::linuxdesk
