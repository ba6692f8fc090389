#pragma once

// Whether the engine's web-process sandbox (bubblewrap, with xdg-dbus-proxy for the buses) can
// start on this machine. The engine refuses to start a web process when it cannot, which would
// leave the window empty, so the shell asks first.

#include <string>

namespace corvane::linuxwin {

// Empty when the sandbox can start; otherwise why not, for the log.
std::string SandboxUnavailableReason();

}  // namespace corvane::linuxwin
