#include "browser/StoreFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corvane::linuxwin {
namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// What SQLite keeps beside a database: a stale one would be replayed into the fresh database.
constexpr std::array<std::string_view, 3> kCompanions = {"-journal", "-wal", "-shm"};

std::vector<std::string> Entries(const std::string& folder, bool folders) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    const std::string path = folder + "/" + name;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (folders ? S_ISDIR(info.st_mode) : !S_ISDIR(info.st_mode)) found.push_back(path);
  }
  closedir(dir);
  return found;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

StoreFileFacts FactsOf(const std::string& path, std::string& head) {
  StoreFileFacts facts{false, false, false, 0, {}};
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return facts;
  facts.regular = S_ISREG(info.st_mode);
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.readable = access(path.c_str(), R_OK) == 0;
  facts.writable = access(path.c_str(), W_OK) == 0;
  if (facts.regular && facts.readable) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      char buffer[16];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) head.assign(buffer, static_cast<std::size_t>(got));
      close(fd);
    }
  }
  facts.head = head;
  return facts;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

StoreFileState JudgeStoreFile(const StoreFileFacts& facts) {
  if (!facts.regular) return StoreFileState::NotAFile;
  if (!facts.readable) return StoreFileState::Unreadable;
  if (!facts.writable) return StoreFileState::Unwritable;
  if (facts.size == 0) return StoreFileState::Fine;
  return facts.head == kSqliteHeader ? StoreFileState::Fine : StoreFileState::NotADatabase;
}

std::string_view DescribeStoreFile(StoreFileState state) {
  switch (state) {
    case StoreFileState::Fine:
      return "fine";
    case StoreFileState::NotADatabase:
      return "not an SQLite database";
    case StoreFileState::NotAFile:
      return "not a file";
    case StoreFileState::Unreadable:
      return "not readable";
    case StoreFileState::Unwritable:
      return "not writable";
  }
  return "unknown";
}

std::string BrokenFileName(std::string_view name, const std::tm& local) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(name) + ".broken-" + stamp;
}

std::vector<std::string> EngineDatabaseFiles(const std::string& dataFolder,
                                             const std::string& cacheFolder) {
  std::vector<std::string> files = {dataFolder + "/cookies.sqlite",
                                    dataFolder + "/itp/observations.db",
                                    cacheFolder + "/hsts-storage.sqlite"};
  for (const std::string& file : Entries(dataFolder + "/localstorage", false))
    if (EndsWith(file, ".localstorage")) files.push_back(file);
  // databases/indexeddb/vN/ORIGIN/NAME-HASH/IndexedDB.sqlite3
  for (const std::string& version : Entries(dataFolder + "/databases/indexeddb", true))
    for (const std::string& origin : Entries(version, true))
      for (const std::string& database : Entries(origin, true))
        files.push_back(database + "/IndexedDB.sqlite3");
  std::erase_if(files, [](const std::string& file) { return !Exists(file); });
  return files;
}

std::vector<MovedFile> MoveAsideBrokenFiles(const std::vector<std::string>& files, std::time_t now,
                                            std::vector<std::string>* failures) {
  std::tm local{};
  localtime_r(&now, &local);
  std::vector<MovedFile> moved;
  for (const std::string& file : files) {
    std::string head;
    const StoreFileState state = JudgeStoreFile(FactsOf(file, head));
    if (state == StoreFileState::Fine) continue;
    std::string to = BrokenFileName(file, local);
    // Two breakages within a second, or a name taken otherwise: the next free one.
    for (int n = 2; Exists(to); ++n) to = BrokenFileName(file, local) + "-" + std::to_string(n);
    if (rename(file.c_str(), to.c_str()) != 0) {
      if (failures) failures->push_back(file + ": " + std::strerror(errno));
      continue;
    }
    // It may hold cookies: the owner's alone, whatever it was before.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0 && S_ISREG(info.st_mode)) chmod(to.c_str(), 0600);
    for (std::string_view suffix : kCompanions) {
      const std::string companion = file + std::string(suffix);
      if (!Exists(companion)) continue;
      const std::string companionTo = companion + to.substr(file.size());
      if (rename(companion.c_str(), companionTo.c_str()) == 0)
        chmod(companionTo.c_str(), 0600);
      else
        unlink(companion.c_str());
    }
    moved.push_back({file, to, state});
  }
  return moved;
}

}  // namespace corvane::linuxwin
