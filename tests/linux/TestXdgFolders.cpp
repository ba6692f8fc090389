// The window tests' XDG folders: data, cache, config and runtime, in one private folder under
// /tmp, made before GLib first reads where they are and removed when the test program ends.
//
// The engine keeps website data there, and its sandbox puts the socket of its D-Bus proxy in the
// runtime folder (the cache folder when none is set). A Unix socket's path holds at most 107
// bytes, so the folders must be short whatever folder the build sits in, and /tmp is used even
// when TMPDIR names a longer one: a longer path makes the web process die at its start.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::linuxwin::test {
namespace {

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
