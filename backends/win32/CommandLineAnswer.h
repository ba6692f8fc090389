#pragma once

// Where the answer to --help or --version goes: a GUI program has no console of its own.

#include <string>

namespace corvane::win32 {

// Writes `text` to the standard output the program was given (a redirection, or the console it
// was started from); a message box shows it when there is neither, as when started from a
// shortcut.
void ShowAnswer(const std::string& text);

}  // namespace corvane::win32
