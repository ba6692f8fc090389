// The window tests' XDG folders: data, cache, config and runtime, in one private folder under
// /tmp, made before GLib first reads where they are and removed when the test program ends.
//
// The engine keeps website data there, and its sandbox puts the socket of its D-Bus proxy in the
// runtime folder (the cache folder when none is set). A Unix socket's path holds at most 107
// bytes, so the folders must be short whatever folder the build sits in, and /tmp is used even
// when TMPDIR names a longer one: a longer path makes the web process die at its start.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace corvane::linuxwin::test {
namespace {

// Each process's parent and state letter, from /proc.
struct ProcessEntry {
  pid_t parent = 0;
  char state = '?';
};
std::map<pid_t, ProcessEntry> ProcessTable() {
  std::map<pid_t, ProcessEntry> table;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    std::getline(std::ifstream(entry.path() / "stat"), stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) continue;
    table[std::stoi(name)] = {static_cast<pid_t>(std::atol(stat.c_str() + close + 4)),
                              stat[close + 2]};
  }
  return table;
}

// Ends the engine's processes (network, web, D-Bus proxy, their sandboxes) and waits until they
// are gone: they would outlive the program by a moment and write to its folders as they go.
void EndDescendants() {
  auto table = ProcessTable();
  std::vector<pid_t> found, todo{getpid()};
  while (!todo.empty()) {
    const pid_t parent = todo.back();
    todo.pop_back();
    for (const auto& [pid, entry] : table)
      if (entry.parent == parent) {
        found.push_back(pid);
        todo.push_back(pid);
      }
  }
  for (pid_t pid : found) kill(pid, SIGKILL);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (pid_t pid : found) {
    while (std::chrono::steady_clock::now() < end) {
      waitpid(pid, nullptr, WNOHANG);  // ours to reap when the engine no longer does
      table = ProcessTable();
      const auto it = table.find(pid);
      if (it == table.end() || it->second.state == 'Z') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

class TestXdgFolders {
 public:
  TestXdgFolders() {
    // A bus found in the user's runtime folder stays reachable once that folder is replaced.
    // (Read from the environment: GLib keeps the first answer it gives for good.)
    const char* userRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string userBus = userRuntime != nullptr ? std::string(userRuntime) + "/bus" : "";
    char pattern[] = "/tmp/corvane-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("cannot make the tests' XDG folders under /tmp");
      std::abort();
    }
    m_root = pattern;
    const std::pair<const char*, const char*> folders[] = {{"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_RUNTIME_DIR", "run"}};
    for (const auto& [variable, name] : folders) {
      const std::string path = m_root + "/" + name;
      if (mkdir(path.c_str(), 0700) != 0) {
        std::perror(path.c_str());
        std::abort();
      }
      setenv(variable, path.c_str(), 1);
    }
    std::error_code ignored;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr && !userBus.empty() &&
        std::filesystem::exists(userBus, ignored))
      setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + userBus).c_str(), 1);
  }
  ~TestXdgFolders() {
    EndDescendants();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  TestXdgFolders(const TestXdgFolders&) = delete;
  TestXdgFolders& operator=(const TestXdgFolders&) = delete;

 private:
  std::string m_root;
};

const TestXdgFolders kFolders;

}  // namespace
}  // namespace corvane::linuxwin::test
