#pragma once

// Starting a program the way the shell's "open" does, without a shell in between.

#include <cstdint>
#include <string>

namespace corvane::linuxdesk {

// Starts `file` with `parameters` as its one argument (argv = {file, parameters}), in
// `directory` when that is not empty; nothing is parsed, quoted or searched on PATH. Does not
// wait: the child is reaped from the GLib main loop when it ends. Returns 42 on success and
// a ShellExecute error value (2 file not found, 3 path not found, 5 access denied, 8 out of
// memory, 0 otherwise) on failure.
std::intptr_t StartProgram(const std::string& file, const std::string& parameters,
                           const std::string& directory);

}  // namespace corvane::linuxdesk
