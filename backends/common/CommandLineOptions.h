#pragma once

// The two words the program answers on the command line instead of starting: the whole
// argument text "--help" or "--version". Any other text stays the start address, and no
// address is ever one of those two words.

#include <string>
#include <string_view>

namespace corvane::startup {

enum class Request { Start, Help, Version, Settings };

// `argumentText` is the whole text after the program's name, as the start address takes it.
Request RequestOf(std::string_view argumentText);
Request RequestOf(std::u16string_view argumentText);

// "--settings", alone or followed by a blank and a start address, prints the effective settings
// (with that address as the command line's) instead of starting; the address, "" for none.
std::string_view SettingsAddress(std::string_view argumentText);
std::u16string_view SettingsAddress(std::u16string_view argumentText);

// What the program prints for Help or Version, ending in a line break; "" for Start and
// Settings, whose answer the backend composes from what it reads.
std::string Answer(Request request);

}  // namespace corvane::startup
