#include "browser/ConsoleDownloads.h"

#include <glib/gstdio.h>

#include "base/Log.h"
#include "browser/DownloadNames.h"
#include "resources/StringTable.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

// Who offered the file. A blob: address carries the origin of the document that made it; a
// request carries the Referer of the document that started it; else the document on screen.
std::string OfferedBy(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = webkit_uri_request_get_uri(request);
  if (uri != nullptr && g_str_has_prefix(uri, "blob:")) return uri + 5;
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* referer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  if (referer != nullptr) return referer;
  WebKitWebView* view = webkit_download_get_web_view(download);
  const char* shown = view ? webkit_web_view_get_uri(view) : nullptr;
  return shown != nullptr ? shown : "";
}

// Entry `id` of the string table in `language`, its %1 and %2 replaced by `name` and `folder`.
std::string Text(std::uint16_t language, std::int32_t id, const std::string& name = {},
                 const std::string& folder = {}) {
  return linuxdesk::ToUtf8(
      resources::FillIn(resources::LoadString(language, id),
                        {linuxdesk::FromUtf8(name), linuxdesk::FromUtf8(folder)}));
}

bool Taken(const std::string& path) {
  // A dangling link is taken too: the engine would not write through it anyway.
  return g_file_test(path.c_str(),
                     static_cast<GFileTest>(G_FILE_TEST_EXISTS | G_FILE_TEST_IS_SYMLINK));
}

}  // namespace

std::string ConsoleDownloads::Folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr && *folder != '\0') return folder;
  g_autofree char* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  return fallback;
}

ConsoleDownloads::ConsoleDownloads(WebKitWebContext* context, ConsoleFeatures& features,
                                   std::function<bool(WebKitWebView*)> ours)
    : m_context(context), m_features(features), m_ours(std::move(ours)) {
  g_signal_connect(m_context, "download-started", G_CALLBACK(&ConsoleDownloads::OnStarted), this);
}

ConsoleDownloads::~ConsoleDownloads() {
  g_signal_handlers_disconnect_by_data(m_context, this);
  while (!m_downloads.empty()) {
    Download& download = m_downloads.front();
    // Not finished: its part of a file goes.
    if (!download.path.empty()) {
      g_signal_handlers_disconnect_by_data(download.download, &download);
      webkit_download_cancel(download.download);
      g_unlink(download.path.c_str());
    }
    Forget(download);
  }
}

void ConsoleDownloads::OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& self = *static_cast<ConsoleDownloads*>(data);
  if (!self.m_ours(webkit_download_get_web_view(download))) return;
  self.m_downloads.push_back(Download{&self, WEBKIT_DOWNLOAD(g_object_ref(download)), {}, {}});
  Download& entry = self.m_downloads.back();
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(&ConsoleDownloads::OnDecideDestination), &entry);
  g_signal_connect(download, "failed", G_CALLBACK(&ConsoleDownloads::OnFailed), &entry);
  g_signal_connect(download, "finished", G_CALLBACK(&ConsoleDownloads::OnFinished), &entry);
}

gboolean ConsoleDownloads::OnDecideDestination(WebKitDownload* download, gchar* suggested,
                                               gpointer data) {
  auto& entry = *static_cast<Download*>(data);
  ConsoleDownloads& self = *entry.owner;
  entry.name = SafeDownloadName(suggested != nullptr ? suggested : "");
  if (!self.m_features.Decide(bridge::Permission::Downloads,
                              linuxdesk::FromUtf8(OfferedBy(download)))) {
    entry.refused = true;
    webkit_download_cancel(download);
    self.Tell(Text(self.m_language, resources::kShellDownloadRefused),
              Text(self.m_language, resources::kShellDownloadNotFromConsole, entry.name), false);
    return TRUE;
  }
  const std::string folder = Folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string name = FreeDownloadName(entry.name, [&](const std::string& candidate) {
    g_autofree char* path = g_build_filename(folder.c_str(), candidate.c_str(), nullptr);
    return self.m_writing.count(path) != 0 || Taken(path);
  });
  if (name.empty()) {
    entry.refused = true;
    webkit_download_cancel(download);
    self.Tell(Text(self.m_language, resources::kShellDownloadFailed),
              Text(self.m_language, resources::kShellDownloadTooManyNames, entry.name), false);
    return TRUE;
  }
  entry.name = name;
  g_autofree char* path = g_build_filename(folder.c_str(), name.c_str(), nullptr);
  entry.path = path;
  self.m_writing.insert(entry.path);
  g_autofree char* uri = g_filename_to_uri(path, nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  log::Debug("browser.download.started", "a download of the console is being saved");
  return TRUE;
}

void ConsoleDownloads::OnFailed(WebKitDownload*, GError* error, gpointer data) {
  auto& entry = *static_cast<Download*>(data);
  entry.failed = true;
  if (entry.refused) return;  // told already
  // Half a file would pass for the whole one.
  if (!entry.path.empty()) g_unlink(entry.path.c_str());
  log::Warning("browser.download.failed",
               std::string("a download of the console failed: ") + error->message);
  const std::uint16_t language = entry.owner->m_language;
  entry.owner->Tell(Text(language, resources::kShellDownloadFailed),
                    entry.name.empty()
                        ? Text(language, resources::kShellDownloadFileNotDownloaded)
                        : Text(language, resources::kShellDownloadNotDownloaded, entry.name),
                    false);
}

void ConsoleDownloads::OnFinished(WebKitDownload*, gpointer data) {
  auto& entry = *static_cast<Download*>(data);
  ConsoleDownloads& self = *entry.owner;
  if (!entry.failed) {
    log::Info("browser.download.saved", "a download of the console was saved");
    self.Tell(Text(self.m_language, resources::kShellDownloadComplete),
              Text(self.m_language, resources::kShellDownloadSavedIn, entry.name, Folder()), true);
  }
  self.Forget(entry);
}

void ConsoleDownloads::Forget(Download& entry) {
  g_signal_handlers_disconnect_by_data(entry.download, &entry);
  if (!entry.path.empty()) m_writing.erase(entry.path);
  WebKitDownload* download = entry.download;
  m_downloads.remove_if([&](const Download& d) { return &d == &entry; });
  g_object_unref(download);
}

void ConsoleDownloads::Tell(const std::string& title, const std::string& body, bool opensFolder) {
  std::function<void()> onClicked;
  if (opensFolder) {
    onClicked = [] {
      g_autofree char* uri = g_filename_to_uri(Folder().c_str(), nullptr, nullptr);
      g_autoptr(GError) error = nullptr;
      if (uri == nullptr || !g_app_info_launch_default_for_uri(uri, nullptr, &error))
        log::Warning("browser.download.folder",
                     std::string("no file manager opened the downloads folder: ") +
                         (error ? error->message : "no address for it"));
    };
  }
  m_features.Notifications().Tell(title, body, std::move(onClicked));
}

}  // namespace corvane::linuxwin
