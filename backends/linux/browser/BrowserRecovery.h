#pragma once

// Keeps the console on screen for a whole shift: loads it again after its web process ended,
// shows the shell's own page while it cannot be reached and retries with back-off (at once when
// the network comes back), shows it without retries for an address the engine refuses for good,
// handles the reload and zoom keys, and offers a new web process when the page stops answering.
// The shell's other state (tray, icon, hot keys, flashing) lives elsewhere and is untouched by
// all of this.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/BrowserRules.h"
#include "browser/HangWatch.h"

namespace corvane::linuxwin {

class BrowserRecovery {
 public:
  explicit BrowserRecovery(WebKitWebView* view);
  ~BrowserRecovery();
  BrowserRecovery(const BrowserRecovery&) = delete;
  BrowserRecovery& operator=(const BrowserRecovery&) = delete;

  // The string-table language of the shell's own pages.
  void SetLanguage(std::uint16_t language) {
    m_language = language;
    m_hang.SetLanguage(language);
  }
  // Takes the reload and zoom keys in `window`, wherever its focus is, and watches whether it
  // is on screen.
  void TakeKeysOf(GtkWidget* window);
  // The address the program opened first: what a crash reloads before anything committed.
  void Opening(const std::string& address);
  // True when the decision about a navigation to `address` is taken here: while one of the
  // shell's own pages is shown, nothing it sends reaches the page's command channel.
  bool DecidesHere(WebKitPolicyDecision* decision, const std::string& address);
  // A script of the shell's, sent at `sent`, came back from the page.
  void ScriptAnswered(HangClock::time_point sent) { m_hang.ScriptAnswered(sent); }
  const HangWatch& Hang() const { return m_hang; }

 private:
  enum class ShellPage { None, Unreachable, Refused, Stopped };

  void Load(const std::string& address);
  void Show(ShellPage page, const std::string& address, const std::string& html);
  void ShowUnreachable(const std::string& address, const std::string& error);
  void ShowRefused(const std::string& address, EngineRefusal why);
  void RetrySoon();
  void StopRetrying();
  void Again();
  void Reload(bool bypassCache);
  // Ends a web process that does not answer; the console then loads in a new one, and this
  // counts as no crash.
  void RestartWebProcess();
  std::string CrashTarget() const;

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* address, GError* error,
                               gpointer self);
  static gboolean OnTlsFailed(WebKitWebView*, gchar* address, GTlsCertificate*,
                              GTlsCertificateFlags, gpointer self);
  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static void OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self);
  static void OnShellPageMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  WebKitWebView* m_view;
  GNetworkMonitor* m_network;
  GtkWidget* m_keyWindow = nullptr;
  std::uint16_t m_language = 1033;
  std::string m_opened;         // the first address
  std::string m_lastCommitted;  // the console page shown last (never a "[CMD]" address)
  std::string m_requested;      // what the load under way asked for, after its redirects
  std::vector<SteadyTime> m_crashes;
  double m_zoom = 1.0;  // kept for the session, also across a new web process

  ShellPage m_shown = ShellPage::None;  // the shell's page now on screen
  std::string m_shownFor;               // the address that page stands for
  bool m_showing = false;               // a shell page is loading: its commit is ours
  bool m_shellLoad = false;             // the shell itself loads the console again
  int m_attempt = 0;                    // automatic retries since the console was last shown
  guint m_retryTimer = 0;
  guint m_reloadIdle = 0;
  bool m_restartAsked = false;  // the web process is ending because the shell asked
  std::string m_restartTarget;  // what loads in its place
  HangWatch m_hang;
};

}  // namespace corvane::linuxwin
