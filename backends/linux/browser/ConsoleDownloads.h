#pragma once

// Files the console offers (an attachment, an <a download>, a blob:) are saved in the agent's
// downloads folder under the name the server gave, made safe and never over another file, and
// the agent is told on the desktop: a click on the notice opens the folder in the default file
// manager. A download that fails, or that a page of another origin started, is told too, and
// leaves no part of a file behind.
//
// What the engine does before the shell hears of it: a download the page starts by navigating
// (a plain link or location.href to an attachment) stops the page's requests in flight as any
// navigation does, before the server's answer says it is a file; an <a download> link or a
// blob: is a download from the start and leaves them alone.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <list>
#include <set>
#include <string>

#include "browser/ConsoleFeatures.h"

namespace corvane::linuxwin {

class ConsoleDownloads {
 public:
  // `ours` says which views' downloads are this shell's (the console's and its pop-ups').
  ConsoleDownloads(WebKitWebContext* context, ConsoleFeatures& features,
                   std::function<bool(WebKitWebView*)> ours);
  ~ConsoleDownloads();
  ConsoleDownloads(const ConsoleDownloads&) = delete;
  ConsoleDownloads& operator=(const ConsoleDownloads&) = delete;

  // The string-table language of the notices.
  void SetLanguage(std::uint16_t language) { m_language = language; }

  // g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), or ~/Downloads.
  static std::string Folder();

 private:
  struct Download {
    ConsoleDownloads* owner;
    WebKitDownload* download;  // a reference of our own
    std::string name;          // as saved; empty until the destination is chosen
    std::string path;
    bool refused = false;
    bool failed = false;
  };

  void Tell(const std::string& title, const std::string& body, bool opensFolder);
  void Forget(Download& download);

  static void OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer download);
  static void OnFailed(WebKitDownload*, GError* error, gpointer download);
  static void OnFinished(WebKitDownload*, gpointer download);

  WebKitWebContext* m_context;
  ConsoleFeatures& m_features;
  std::function<bool(WebKitWebView*)> m_ours;
  std::set<std::string> m_writing;  // paths of downloads under way: taken too
  std::list<Download> m_downloads;
  std::uint16_t m_language = 1033;
};

}  // namespace corvane::linuxwin
