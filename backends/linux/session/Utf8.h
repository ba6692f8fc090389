#pragma once

#include <string>
#include <string_view>

namespace corvane::linuxdesk {

// UTF-16 to UTF-8 for the toolkit and D-Bus, which take UTF-8 only. A lone surrogate becomes
// U+FFFD rather than a failure: the texts come from outside.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);
// The same for a toolkit's C string, which may be nullptr for no text: that gives "".
std::u16string FromUtf8(const char* text);

}  // namespace corvane::linuxdesk
