#pragma once

// UTF-16 text of the core against UTF-8 text of GTK, WebKit and the environment.

#include <string>
#include <string_view>

namespace corvane::linuxwin {

// Lone surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Invalid sequences become U+FFFD; nullptr gives "".
std::u16string ToUtf16(std::string_view text);
std::u16string ToUtf16(const char* text);

}  // namespace corvane::linuxwin
