#pragma once

// UTF-16 text of the core against UTF-8 text of GTK, WebKit and the environment; the desk
// services' conversion, shared by the whole backend.

#include <string>
#include <string_view>

#include "desk/Utf8.h"

namespace corvane::linuxwin {

// Lone surrogates become U+FFFD.
inline std::string ToUtf8(std::u16string_view text) {
  return linuxdesk::ToUtf8(text);
}
// Invalid sequences become U+FFFD; nullptr gives "".
inline std::u16string ToUtf16(std::string_view text) {
  return linuxdesk::FromUtf8(text);
}
inline std::u16string ToUtf16(const char* text) {
  return text == nullptr ? std::u16string() : linuxdesk::FromUtf8(text);
}

}  // namespace corvane::linuxwin
