#pragma once

// The address text of a navigation as the page wrote it, recovered from what the engine hands
// over.

#include <string>
#include <string_view>

namespace corvane::linuxwin {

// The engine percent-encodes every non-ASCII character of an address (the page's "中" arrives as
// "%E4%B8%AD"). Undoes exactly that: each run of %80-%FF escapes that forms valid UTF-8 becomes
// its characters. Every other escape (%20, %22, %2C, ...), a run that is not valid UTF-8 and any
// raw text stay byte for byte as they were.
std::string UnescapeNonAscii(std::string_view address);

}  // namespace corvane::linuxwin
