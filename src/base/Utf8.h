#pragma once

#include <string>
#include <string_view>

namespace corvane {

// UTF-16 as UTF-8, for what is printed, logged or recorded as bytes; a lone surrogate becomes
// U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace corvane
