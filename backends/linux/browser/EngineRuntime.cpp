#include "browser/EngineRuntime.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace corvane::linuxwin {
namespace {

// A Unix socket's path, without its terminating zero.
constexpr std::size_t kSocketPathBytes = 107;
// The longest the engine's names under the folder get ("/webkitgtk/bus-proxy-XXXXXX" is 27),
// with room to spare for a later engine's.
constexpr std::size_t kEngineNameBytes = 32;
// The engine's own entry: it must be made afresh in the private folder, not linked.
constexpr const char* kEngineEntry = "webkitgtk";

std::string g_privateFolder;  // empty while there is none

// What D-Bus addresses carry unescaped.
bool PassesUnescaped(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '/' || c == '.' || c == '*';
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  // FTW_PHYS: a link is removed itself, never what it points at (the user's runtime folder).
  return remove(path) == 0 || errno == ENOENT ? 0 : -1;
}

void RemoveAtExit() {
  RemoveEngineRuntimeFolder();
}

// Every entry of the user's runtime folder, as a link of the same name in `folder`.
void LinkEntries(const std::string& from, const std::string& folder) {
  DIR* dir = opendir(from.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == kEngineEntry) continue;
    const std::string link = folder + "/" + name;
    if (symlink((from + "/" + name).c_str(), link.c_str()) != 0)
      log::Debug("engine.runtime", "cannot link " + name + " into the engine's runtime folder: " +
                                       std::strerror(errno));
  }
  closedir(dir);
}

}  // namespace

std::string EngineRuntimeProblem(std::optional<std::string_view> runtimeFolder) {
  if (!runtimeFolder || runtimeFolder->empty()) return "XDG_RUNTIME_DIR is not set";
  if (runtimeFolder->front() != '/') return "XDG_RUNTIME_DIR is not an absolute path";
  if (runtimeFolder->size() + kEngineNameBytes > kSocketPathBytes)
    return "XDG_RUNTIME_DIR is too long for the sandbox's sockets (" +
           std::to_string(runtimeFolder->size()) + " characters)";
  for (const char c : *runtimeFolder)
    if (!PassesUnescaped(c))
      return "XDG_RUNTIME_DIR holds characters the sandbox cannot pass on (such as blanks, '+' "
             "or '@')";
  return {};
}

std::string GiveEngineShortRuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string_view> runtime =
      value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
  const std::string problem = EngineRuntimeProblem(runtime);
  if (problem.empty()) return {};

  char folder[] = "/tmp/corvane-engine-XXXXXX";  // mkdtemp makes it 0700
  if (mkdtemp(folder) == nullptr) {
    log::Error("engine.runtime", problem +
                                     ", and no private folder could be made for the "
                                     "engine in /tmp: " +
                                     std::strerror(errno));
    return {};
  }
  g_privateFolder = folder;
  std::atexit(&RemoveAtExit);
  std::at_quick_exit(&RemoveAtExit);

  if (runtime && !runtime->empty()) {
    // The session bus among them: GDBus looks for it there when no address is given.
    const std::string user(*runtime);
    LinkEntries(user, g_privateFolder);
  }
  setenv("XDG_RUNTIME_DIR", g_privateFolder.c_str(), 1);
  log::Once(log::Level::Info, "engine.runtime",
            problem + ": the browser engine gets the private runtime folder " + g_privateFolder);
  return g_privateFolder;
}

void RemoveEngineRuntimeFolder() {
  if (g_privateFolder.empty()) return;
  nftw(g_privateFolder.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  g_privateFolder.clear();
}

}  // namespace corvane::linuxwin
