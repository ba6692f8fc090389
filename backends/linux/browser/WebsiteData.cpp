#include "browser/WebsiteData.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/Failure.h"
#include "base/Log.h"
#include "browser/EngineSandbox.h"
#include "browser/StoreFiles.h"

namespace corvane::linuxwin {
namespace {

constexpr const char* kFolderName = "corvane";

void MakePrivateFolder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
    throw Failure("cannot create " + path + ": " + std::strerror(errno));
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    throw Failure(path + " is not a folder");
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
    throw Failure("cannot make " + path + " private: " + std::strerror(errno));
  // A folder the engine cannot write to fails every store quietly, the cookies' and the
  // cache's alike (a read-only mount, a folder of another user).
  if (access(path.c_str(), W_OK | X_OK) != 0)
    throw Failure(path + " is not writable: " + std::strerror(errno));
}

// Before the engine opens them: a database file it cannot open goes aside for a fresh one.
void MoveAsideBrokenStores(const WebsiteDataFolders& folders) {
  std::vector<std::string> failures;
  const std::vector<MovedFile> moved = MoveAsideBrokenFiles(
      EngineDatabaseFiles(folders.data, folders.cache), std::time(nullptr), &failures);
  if (!moved.empty()) {
    std::string text;
    for (const MovedFile& file : moved)
      text += (text.empty() ? "" : "; ") + file.from + " (" +
              std::string(DescribeStoreFile(file.why)) + ") is now " + file.to;
    log::Warning("data.broken", "the browser engine could not use its website data: " + text +
                                    "; it starts with fresh ones");
  }
  for (const std::string& failure : failures)
    log::Error("data.broken", "a broken website-data file could not be moved aside: " + failure);
}

WebKitWebContext* CreateConsoleWebContext() {
  // Every file the engine's processes write (they inherit this mask) is the user's alone; the
  // shell writes no file of its own.
  umask(077);
  const WebsiteDataFolders folders = UserWebsiteDataFolders();
  bool persistent = true;
  try {
    MakePrivateFolders(folders);
  } catch (const Failure& failure) {
    log::Error("data.folders", std::string(failure.what()) + "; website data is kept in memory");
    persistent = false;
  }
  if (persistent) MoveAsideBrokenStores(folders);
  WebKitWebsiteDataManager* manager =
      persistent
          ? webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                            "base-cache-directory", folders.cache.c_str(), nullptr)
          : webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  if (persistent) {
    // Without a persistent store the engine keeps cookies in memory only: the agent would sign
    // in at every start.
    const std::string cookies = folders.data + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  g_object_unref(manager);

  const std::string unavailable = SandboxUnavailableReason();
  if (unavailable.empty()) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    log::Once(log::Level::Info, "engine.sandbox", "web processes run in the engine's sandbox");
  } else {
    log::Once(log::Level::Error, "engine.sandbox",
              "web processes run WITHOUT the engine's sandbox: " + unavailable);
  }
  return context;
}

}  // namespace

WebsiteDataFolders UserWebsiteDataFolders() {
  return {std::string(g_get_user_data_dir()) + "/" + kFolderName,
          std::string(g_get_user_cache_dir()) + "/" + kFolderName};
}

void MakePrivateFolders(const WebsiteDataFolders& folders) {
  MakePrivateFolder(folders.data);
  MakePrivateFolder(folders.cache);
}

WebKitWebContext* ConsoleWebContext() {
  static WebKitWebContext* const context = CreateConsoleWebContext();
  return context;
}

}  // namespace corvane::linuxwin
