#pragma once

// A runtime folder the engine's sandbox can use. The engine puts its D-Bus proxy sockets under
// the user's runtime folder (XDG_RUNTIME_DIR, the cache folder when it is unset) and hands their
// paths on as D-Bus addresses: a Unix socket path holds at most 107 bytes, and a folder name
// with characters that D-Bus addresses escape (a blank, '+', '@') reaches bubblewrap escaped.
// Either ends the program at start. Then the shell gives the engine a short private folder
// under /tmp instead, in which every entry of the user's own runtime folder (the session bus,
// the Wayland and sound sockets) appears as a link, so that the shell's other connections and
// the engine's helpers keep reaching them.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::linuxwin {

// Why `runtimeFolder` (XDG_RUNTIME_DIR's value; nullopt when unset) does not suit the engine's
// sandbox, or empty when it does.
std::string EngineRuntimeProblem(std::optional<std::string_view> runtimeFolder);

// Before anything reads the runtime folder (GLib keeps the first answer for the process): when
// XDG_RUNTIME_DIR does not suit the engine, makes the private folder (0700), links the user's
// runtime folder's entries into it, points XDG_RUNTIME_DIR at it and arranges for its removal
// at exit. Returns its path, or empty when none was needed or
// it could not be made (logged).
std::string GiveEngineShortRuntimeFolder();

// Removes the private folder now, without following its links. For the program's end.
void RemoveEngineRuntimeFolder();

}  // namespace corvane::linuxwin
