#pragma once

// Where the engine keeps what the console's pages store (cookies, local storage, the HTTP cache)
// and how its processes are confined. The shell itself stores nothing of its own.

#include <webkit2/webkit2.h>

#include <string>

namespace corvane::linuxwin {

struct WebsiteDataFolders {
  std::string data;   // $XDG_DATA_HOME/corvane: cookies (SQLite), local storage, IndexedDB
  std::string cache;  // $XDG_CACHE_HOME/corvane: the HTTP cache
};

// The folders for the user running the shell, from the XDG base directory rules.
WebsiteDataFolders UserWebsiteDataFolders();

// Creates each folder (and missing parents) for the owner only, and narrows one that an earlier
// run left open to others. Throws corvane::Failure when a folder cannot be made private or
// cannot be written to.
void MakePrivateFolders(const WebsiteDataFolders& folders);

// The web context every view of the shell uses, made once: its data in `folders`, cookies kept
// across restarts, files created for the owner only, web processes sandboxed when the sandbox
// can start here (logged otherwise, and the engine runs without it rather than not at all).
WebKitWebContext* ConsoleWebContext();

}  // namespace corvane::linuxwin
