#pragma once

// Whether the engine's web-process sandbox (bubblewrap, with xdg-dbus-proxy for the buses) can
// start on this machine. The engine refuses to start a web process when it cannot, which would
// leave the window empty, so the shell asks first.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::linuxwin {

// Empty when the sandbox can start; otherwise why not, for the log.
std::string SandboxUnavailableReason();

// Before any thread starts: keeps the sandboxed web process from holding a session-bus
// connection that ends it when the bus goes away (see the source), so that the console page
// outlives the bus. A value the user gave is kept.
void LetWebProcessesOutliveTheSessionBus();

// The variables of the shell's environment that it set for the engine's web process alone; a
// program the shell opens for the agent is started without them.
const std::vector<std::string>& EngineOnlyVariables();

// The socket file a sandboxed web process reaches the X display `display` (DISPLAY's text)
// through: it has a network namespace of its own, so neither X's abstract socket nor TCP is open
// to it. Nullopt when DISPLAY names a display it cannot reach that way (another host).
std::optional<std::string> DisplaySocketPath(std::string_view display);

}  // namespace corvane::linuxwin
