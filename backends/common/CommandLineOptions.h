#pragma once

// The two words the program answers on the command line instead of starting: the whole
// argument text "--help" or "--version". Any other text stays the start address, and no
// address is ever one of those two words.

#include <string>
#include <string_view>

namespace corvane::startup {

enum class Request { Start, Help, Version };

// `argumentText` is the whole text after the program's name, as the start address takes it.
Request RequestOf(std::string_view argumentText);
Request RequestOf(std::u16string_view argumentText);

// What the program prints for Help or Version, ending in a line break; "" for Start.
std::string Answer(Request request);

}  // namespace corvane::startup
