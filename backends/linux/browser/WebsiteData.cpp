#include "browser/WebsiteData.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/Failure.h"
#include "base/Log.h"
#include "browser/EngineSandbox.h"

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
