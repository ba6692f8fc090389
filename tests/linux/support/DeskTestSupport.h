#pragma once

// Helpers of the desk backend tests: what the session offers, bounded waits that keep the
// GLib main loop running, and child processes that cannot outlive a test.

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace corvane::linuxdesk::testing {

bool HasDisplay();     // an X display that GDK opened
bool HasSessionBus();  // a session bus we can connect to
bool HasProgram(const char* name);
bool HasXEmbedTray();                 // some program owns the display's system tray selection
bool NameHasOwner(const char* name);  // on the session bus

// Runs the default main context until `done` holds or `timeout` passes; returns `done()`.
bool SpinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Runs the default main context for `duration`.
void SpinFor(std::chrono::milliseconds duration);

// A child process, killed and reaped when this goes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv, bool quiet = true);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return m_process != nullptr; }
  // Waits (spinning the main loop) for the child to end; its exit status, or -1 on timeout.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  GSubprocess* m_process = nullptr;
};

// Runs a program to its end while the main loop keeps running; its exit status, -1 if it
// could not start or did not end in time.
int RunTool(const std::vector<std::string>& argv,
            std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The same, returning what it printed on stdout.
std::string ToolOutput(const std::vector<std::string>& argv,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

std::string ReadFile(const std::string& path);
// A fresh empty directory under the test's temporary directory, removed by the caller.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

}  // namespace corvane::linuxdesk::testing
