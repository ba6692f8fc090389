#pragma once

#include <string>

namespace corvane::linuxwin {

// A page asked for a new window and the before-navigate event let it go ahead: web and mail
// addresses go to the user's default program for them, never to a second shell window; any
// other scheme is refused. Both outcomes are logged without the address, which may carry a
// customer's data.
void OpenInDefaultProgram(const std::string& address);

}  // namespace corvane::linuxwin
