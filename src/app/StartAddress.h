#pragma once

// The address the browser opens at start: the command-line text, or the console's login page,
// followed by the version query the console reads.

#include <string>
#include <string_view>

#include "platform/Application.h"

namespace corvane::app {

// The built-in console login address: http, the console host the build was configured with,
// "/login.php", no query. The desk's settings may name another console address.
std::u16string DefaultLoginAddress();

// The command-line text taken whole when it is not empty, otherwise `consoleAddress` (what the
// desk's settings name), otherwise the built-in login address.
std::u16string StartBaseAddress(std::u16string_view commandLine,
                                std::u16string_view consoleAddress);

// `base` with the version query "v=vista&ver=" and the major, minor and revision numbers joined
// without separators: after "?" when `base` has no query, after "&" when it has one, and always
// before a "#fragment", which the browser never sends to the server.
std::u16string WithVersionSuffix(std::u16string_view base, const platform::VersionNumbers& version);

}  // namespace corvane::app
