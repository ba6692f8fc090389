#pragma once

// The browser control `wb`: a WebKitWebView in the main window's layout. Every navigation
// decision of the engine (top page, frames, new-window requests) is raised as the
// before-navigate event; a script call waits in a nested loop until the engine has run it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "browser/BrowserRecovery.h"
#include "browser/ConsoleDownloads.h"
#include "browser/ConsoleFeatures.h"
#include "browser/ConsolePopups.h"
#include "platform/Browser.h"
#include "window/EventRelay.h"

namespace corvane::linuxwin {

class WebKitBrowser final : public platform::Browser {
 public:
  // Longest wait for a script call to come back.
  static constexpr int kScriptTimeoutMs = 5000;
  // Most script calls waiting at once, each in a loop nested in the one before: a call beyond
  // them is dropped (and logged) rather than nesting the stack without bound.
  static constexpr int kMaxWaitingScripts = 8;

  WebKitBrowser(EventRelay& relay, GtkLayout* layout, std::int32_t left, std::int32_t top,
                std::int32_t width, std::int32_t height);
  ~WebKitBrowser() override;
  WebKitBrowser(const WebKitBrowser&) = delete;
  WebKitBrowser& operator=(const WebKitBrowser&) = delete;

  WebKitWebView* View() const { return WEBKIT_WEB_VIEW(m_view); }
  // The string-table language of the shell's own pages (console unreachable or stopped) and of
  // its notices about downloads.
  void SetShellPageLanguage(std::uint16_t language) {
    m_recovery->SetLanguage(language);
    m_downloads->SetLanguage(language);
  }
  // Permissions, notifications, autoplay, the context menu and spelling.
  ConsoleFeatures& Features() { return *m_features; }
  const BrowserRecovery& Recovery() const { return *m_recovery; }

  void Navigate2(const std::u16string& url) override;
  void ExecScript(std::u16string_view code, std::u16string_view language) override;
  std::u16string LocationURL() override;
  void SetScriptTimeout(std::int32_t milliseconds) override { m_scriptTimeoutMs = milliseconds; }
  // The X display is gone. The toolkit must not run its loop any more (what it then asks of the
  // dead display comes back as garbage), and the page's process used that display too: a script
  // call is still sent, but not waited for.
  void DisplayLost() { m_displayLost = true; }
  std::u16string NavigationSender() override { return m_sender; }
  std::u16string DocumentURL() override { return m_documentUri; }
  float Width() override { return static_cast<float>(m_width); }
  float Height() override { return static_cast<float>(m_height); }
  void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;

 private:
  WebKitWebView& Alive();

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  // Raises the before-navigate event for `address`; true when it was cancelled.
  bool RaiseBeforeNavigate(const std::string& address, WebKitNavigationAction* action);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  EventRelay& m_relay;
  GtkLayout* m_layout;
  GtkWidget* m_view;
  std::unique_ptr<BrowserRecovery> m_recovery;
  std::unique_ptr<ConsoleFeatures> m_features;
  std::unique_ptr<ConsolePopups> m_popups;
  std::unique_ptr<ConsoleDownloads> m_downloads;
  std::int32_t m_width, m_height;  // twips, as last placed
  bool m_hasDocument = false;
  int m_waitingScripts = 0;
  std::int32_t m_scriptTimeoutMs = kScriptTimeoutMs;
  std::u16string m_sender;       // of the navigation being decided now
  std::u16string m_documentUri;  // of the main frame's committed document
  bool m_destroyed = false;
  bool m_displayLost = false;
};

}  // namespace corvane::linuxwin
