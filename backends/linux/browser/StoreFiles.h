#pragma once

// The engine's own database files in the website-data folders, checked before the engine opens
// them. The engine uses a file it cannot open as if it were fine: every query fails ("file is
// not a database"), and a sign-in is never kept again. Such a file is moved aside, kept for
// whoever wants to look at it, and the engine makes a fresh one.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::linuxwin {

// What is known of one file the engine keeps as an SQLite database.
struct StoreFileFacts {
  bool regular;             // a plain file (after links)
  bool readable, writable;  // for this user
  std::uint64_t size;
  std::string_view head;  // its first bytes, up to 16
};

enum class StoreFileState { Fine, NotADatabase, NotAFile, Unreadable, Unwritable };
// An empty file is fine: SQLite makes a new database in it.
StoreFileState JudgeStoreFile(const StoreFileFacts& facts);
// The reason as the log says it.
std::string_view DescribeStoreFile(StoreFileState state);

// Where a broken `name` goes: "NAME.broken-YYYYMMDD-HHMMSS", in local time.
std::string BrokenFileName(std::string_view name, const std::tm& local);

// The database files the engine keeps under the data and the cache folder: the cookies, the
// HSTS list, local storage and IndexedDB of each origin, the tracking-prevention store.
std::vector<std::string> EngineDatabaseFiles(const std::string& dataFolder,
                                             const std::string& cacheFolder);

struct MovedFile {
  std::string from, to;
  StoreFileState why;
};
// Moves every one of `files` that the engine cannot open aside (with its journal files), for
// the owner only, at the time `now`. A file that cannot be moved stays and is named in
// `failures`.
std::vector<MovedFile> MoveAsideBrokenFiles(const std::vector<std::string>& files, std::time_t now,
                                            std::vector<std::string>* failures);

}  // namespace corvane::linuxwin
