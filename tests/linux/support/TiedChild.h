#pragma once

// Child processes of the tests that the kernel ends with the test process, even when that
// process is killed or crashes: no daemon, tray host or tool of a test is left behind.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace corvane::linuxdesk::testing {

// Starts `argv` as g_subprocess_newv does, the child asking for SIGKILL once this process's
// main thread ends. Only the main thread may start one: the kernel ties the child to the thread
// that forked it, and a thread that ends before the test would take its children along.
// Null when the program could not start (or when called from another thread).
GSubprocess* StartTiedChild(const std::vector<std::string>& argv, GSubprocessFlags flags);

}  // namespace corvane::linuxdesk::testing
