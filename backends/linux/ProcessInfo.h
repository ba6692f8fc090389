#pragma once

// What the process knows about how it was started.

#include <string>

namespace corvane::linuxwin {

// The arguments after the program's own name, joined by one blank.
std::string CommandLineText(int argc, const char* const* argv);

// The directory of the running executable (/proc/self/exe), without a trailing separator;
// "" when the link cannot be read.
std::string ExecutableDirectory();

}  // namespace corvane::linuxwin
