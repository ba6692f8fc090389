#include "SettingsFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace corvane::linuxwin {
namespace {

constexpr std::string_view kFileInFolder = "/corvane/corvane.conf";
// Far more than three keys need; a larger file is a mistake, not settings.
constexpr std::size_t kLargestFile = 1 << 20;

struct FileText {
  bool exists = false;
  std::string text;
  std::string error;  // when it exists but could not be read
};

FileText Read(const std::string& path) {
  FileText file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    file.error = std::strerror(errno);
    return file;
  }
  file.exists = true;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.error = std::strerror(errno);  // a folder gives EISDIR here
      break;
    }
    if (got == 0) break;
    file.text.append(buffer, static_cast<std::size_t>(got));
    if (file.text.size() > kLargestFile) {
      file.error = "larger than 1 MiB";
      break;
    }
  }
  ::close(fd);
  return file;
}

}  // namespace

std::vector<std::string> SystemSettingsCandidates(const char* xdgConfigDirs) {
  const std::string_view dirs = xdgConfigDirs != nullptr && *xdgConfigDirs != '\0'
                                    ? std::string_view(xdgConfigDirs)
                                    : std::string_view("/etc/xdg");
  std::vector<std::string> candidates;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t end = dirs.find(':', from);
    if (end == std::string_view::npos) end = dirs.size();
    std::string_view dir = dirs.substr(from, end - from);
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    if (dir.starts_with('/')) {
      std::string path(dir == "/" ? std::string_view() : dir);
      candidates.push_back(path.append(kFileInFolder));
    }
    from = end + 1;
  }
  return candidates;
}

std::optional<std::string> UserSettingsPath(const char* xdgConfigHome, const char* home) {
  std::string folder;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    folder = xdgConfigHome;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == "/") folder.clear();
  return folder.append(kFileInFolder);
}

std::optional<settings::Layer> ReadSettingsFile(const std::string& path,
                                                settings::SourceKind kind) {
  const FileText file = Read(path);
  if (!file.exists) return std::nullopt;
  const settings::Source source{kind, path};
  if (!file.error.empty()) return settings::UnreadableLayer(source, file.error);
  return settings::LayerFromKeyFile(source, file.text);
}

std::optional<settings::Layer> ReadSystemSettings(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (auto layer = ReadSettingsFile(path, settings::SourceKind::SystemFile)) return layer;
  }
  return std::nullopt;
}

settings::Inputs SettingsInputs(std::string commandLine) {
  settings::Inputs inputs;
  inputs.defaults = settings::BuiltInDefaults();
  inputs.admin = ReadSystemSettings(SystemSettingsCandidates(std::getenv("XDG_CONFIG_DIRS")));
  if (const auto user = UserSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")))
    inputs.user = ReadSettingsFile(*user, settings::SourceKind::UserFile);
  inputs.commandLine = std::move(commandLine);
  if (const char* level = std::getenv("CORVANE_LOG"); level != nullptr && *level != '\0')
    inputs.environmentLogLevel = level;
  return inputs;
}

}  // namespace corvane::linuxwin
