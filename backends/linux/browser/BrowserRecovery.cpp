#include "browser/BrowserRecovery.h"

#include "base/Log.h"
#include "browser/ErrorPages.h"
#include "resources/StringTable.h"
#include "session/Utf8.h"

#include <optional>
#include <utility>

namespace corvane::linuxwin {
namespace {

bool IsCommandAddress(const std::string& address) {
  return address.find("[CMD]") != std::string::npos;
}

// A main-frame load that can never succeed, whatever the network does: a port the engine never
// connects to, or a scheme it cannot open (its errors for ftp are not even network errors).
std::optional<EngineRefusal> RefusalOf(const GError* error, const char* address) {
  // Navigations the shell or the page stopped (a drive path, a cancelled one) fail too.
  if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      error->domain == WEBKIT_PLUGIN_ERROR || error->domain == WEBKIT_DOWNLOAD_ERROR)
    return std::nullopt;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT))
    return EngineRefusal::BlockedPort;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      !EngineOpensScheme(address))
    return EngineRefusal::UnsupportedScheme;
  return std::nullopt;
}

// A main-frame load that failed for want of the server, not because the shell or the page
// stopped it (a cancelled command navigation fails too).
bool IsUnreachable(const GError* error) {
  if (error == nullptr) return false;
  if (error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
      error->domain == WEBKIT_DOWNLOAD_ERROR)
    return false;
  if (error->domain == WEBKIT_NETWORK_ERROR)
    return error->code == WEBKIT_NETWORK_ERROR_FAILED ||
           error->code == WEBKIT_NETWORK_ERROR_TRANSPORT;
  return true;  // the network library's own errors: refused, no such host, time-out, TLS
}

}  // namespace

BrowserRecovery::BrowserRecovery(WebKitWebView* view)
    : m_view(view),
      m_network(g_network_monitor_get_default()),
      m_hang(view, [this] { RestartWebProcess(); }) {
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&BrowserRecovery::OnLoadChanged), this);
  g_signal_connect(m_view, "load-failed", G_CALLBACK(&BrowserRecovery::OnLoadFailed), this);
  g_signal_connect(m_view, "load-failed-with-tls-errors", G_CALLBACK(&BrowserRecovery::OnTlsFailed),
                   this);
  g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&BrowserRecovery::OnTerminated),
                   this);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
  webkit_user_content_manager_register_script_message_handler(content, kShellPageHandler);
  g_signal_connect(content, (std::string("script-message-received::") + kShellPageHandler).c_str(),
                   G_CALLBACK(&BrowserRecovery::OnShellPageMessage), this);
  if (m_network)
    g_signal_connect(m_network, "network-changed", G_CALLBACK(&BrowserRecovery::OnNetworkChanged),
                     this);
}

BrowserRecovery::~BrowserRecovery() {
  StopRetrying();
  if (m_reloadIdle) g_source_remove(m_reloadIdle);
  if (m_network) g_signal_handlers_disconnect_by_data(m_network, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_view), this);
  g_signal_handlers_disconnect_by_data(m_view, this);
  if (m_keyWindow) {
    g_signal_handlers_disconnect_by_data(m_keyWindow, this);
    g_object_remove_weak_pointer(G_OBJECT(m_keyWindow), reinterpret_cast<gpointer*>(&m_keyWindow));
  }
}

void BrowserRecovery::TakeKeysOf(GtkWidget* window) {
  m_keyWindow = window;
  // The window is destroyed when it unloads, which may be before this object goes.
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&m_keyWindow));
  g_signal_connect(window, "key-press-event", G_CALLBACK(&BrowserRecovery::OnKeyPress), this);
  m_hang.WatchWindow(window);
}

void BrowserRecovery::Opening(const std::string& address) {
  if (m_opened.empty()) m_opened = address;
}

bool BrowserRecovery::DecidesHere(WebKitPolicyDecision* decision, const std::string& address) {
  if (m_showing && address == m_shownFor) {
    // The shell's own page going in: not a navigation of the console's.
    webkit_policy_decision_use(decision);
    return true;
  }
  if (m_shown == ShellPage::None || m_shellLoad) return false;
  log::Debug("browser.shell-page", "a navigation from the shell's own page was ignored");
  webkit_policy_decision_ignore(decision);
  return true;
}

void BrowserRecovery::Load(const std::string& address) {
  m_shellLoad = true;
  webkit_web_view_load_uri(m_view, address.c_str());
}

void BrowserRecovery::Show(ShellPage page, const std::string& address, const std::string& html) {
  m_shown = page;
  m_shownFor = address;
  m_showing = true;
  m_shellLoad = false;
  // Standing in for the address keeps what the close decision reads (the browser's address)
  // the same as if the console had loaded.
  webkit_web_view_load_alternate_html(m_view, html.c_str(), address.c_str(), nullptr);
}

void BrowserRecovery::ShowUnreachable(const std::string& address, const std::string& error) {
  Show(ShellPage::Unreachable, address, UnreachablePage(m_language, address, error));
  RetrySoon();
  log::Warning("browser.unreachable", "the console cannot be reached (" + error +
                                          "); trying again in " +
                                          std::to_string(RetryDelay(m_attempt).count()) + " s");
}

void BrowserRecovery::ShowRefused(const std::string& address, EngineRefusal why) {
  StopRetrying();
  m_attempt = 0;
  const bool port = why == EngineRefusal::BlockedPort;
  Show(ShellPage::Refused, address,
       RefusedPage(m_language, address,
                   linuxdesk::ToUtf8(resources::LoadString(
                       m_language, port ? resources::kShellPageBlockedPort
                                        : resources::kShellPageUnsupportedScheme))));
  // The port or the scheme, never the whole address: a page's address may carry a session.
  std::string what;
  if (GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    what = port ? "port " + std::to_string(g_uri_get_port(uri))
                : "the scheme \"" + std::string(g_uri_get_scheme(uri)) + "\"";
    g_uri_unref(uri);
  } else {
    what = port ? "its port" : "its scheme";
  }
  log::Warning("browser.refused",
               "the browser engine refuses to open an address with " + what +
                   (port ? ", which it never connects to" : ", which it cannot open") +
                   "; the shell's page says so and does not try it again");
}

void BrowserRecovery::RetrySoon() {
  StopRetrying();
  ++m_attempt;
  m_retryTimer = g_timeout_add_seconds(
      static_cast<guint>(RetryDelay(m_attempt).count()),
      +[](gpointer self) -> gboolean {
        auto& recovery = *static_cast<BrowserRecovery*>(self);
        recovery.m_retryTimer = 0;
        log::Debug("browser.retry", "trying the console again by itself");
        recovery.Load(recovery.m_shownFor);
        return G_SOURCE_REMOVE;
      },
      this);
}

void BrowserRecovery::StopRetrying() {
  if (m_retryTimer) g_source_remove(m_retryTimer);
  m_retryTimer = 0;
}

void BrowserRecovery::Again() {
  if (m_shown == ShellPage::None) return;
  // The agent asked: a page that stopped gets its three reloads again.
  if (m_shown == ShellPage::Stopped) m_crashes.clear();
  StopRetrying();
  Load(m_shownFor);
}

void BrowserRecovery::Reload(bool bypassCache) {
  if (m_hang.WayToReload() == ReloadWay::NewWebProcess) {
    log::Info("browser.hang.reload", "a reload key on a console page that does not answer");
    return RestartWebProcess();
  }
  if (m_shown != ShellPage::None) return Again();
  m_hang.ReloadAsked();
  if (bypassCache)
    webkit_web_view_reload_bypass_cache(m_view);
  else
    webkit_web_view_reload(m_view);
}

void BrowserRecovery::RestartWebProcess() {
  if (m_restartAsked) return;  // already ending
  m_restartAsked = true;
  m_restartTarget = m_shown != ShellPage::None ? m_shownFor : CrashTarget();
  StopRetrying();
  webkit_web_view_terminate_web_process(m_view);
}

std::string BrowserRecovery::CrashTarget() const {
  return m_lastCommitted.empty() ? m_opened : m_lastCommitted;
}

void BrowserRecovery::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED) {
    const char* requested = webkit_web_view_get_uri(view);
    recovery.m_requested = requested != nullptr ? requested : "";
    return;
  }
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const std::string requested = std::exchange(recovery.m_requested, std::string());
  if (recovery.m_showing) {
    recovery.m_showing = false;
    return;
  }
  const char* committed = webkit_web_view_get_uri(view);
  if (committed != nullptr && EngineReplacedWithBlank(requested, committed) &&
      !IsCommandAddress(requested)) {
    recovery.ShowRefused(requested, EngineRefusal::BlockedPort);
    return;
  }
  recovery.m_shown = ShellPage::None;
  recovery.m_shellLoad = false;
  recovery.m_attempt = 0;
  recovery.StopRetrying();
  const char* address = webkit_web_view_get_uri(view);
  if (address != nullptr && !IsCommandAddress(address)) recovery.m_lastCommitted = address;
  if (webkit_web_view_get_zoom_level(view) != recovery.m_zoom)
    webkit_web_view_set_zoom_level(view, recovery.m_zoom);
}

gboolean BrowserRecovery::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* address,
                                       GError* error, gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  recovery.m_shellLoad = false;
  if (address != nullptr && !IsCommandAddress(address) && error != nullptr) {
    if (const auto refusal = RefusalOf(error, address)) {
      recovery.ShowRefused(address, *refusal);
      return TRUE;
    }
  }
  if (address == nullptr || IsCommandAddress(address) || !IsUnreachable(error)) {
    if (error != nullptr && error->domain != WEBKIT_POLICY_ERROR &&
        !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
      log::Debug("browser.load", std::string("a page load failed: ") + error->message);
    return FALSE;
  }
  recovery.ShowUnreachable(address, error->message);
  return TRUE;
}

gboolean BrowserRecovery::OnTlsFailed(WebKitWebView*, gchar* address, GTlsCertificate*,
                                      GTlsCertificateFlags, gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  recovery.m_shellLoad = false;
  if (address == nullptr) return FALSE;
  recovery.ShowUnreachable(address, linuxdesk::ToUtf8(resources::LoadString(
                                        recovery.m_language, resources::kShellPageCertificate)));
  return TRUE;
}

void BrowserRecovery::OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                   gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    // Only an end the shell asked for loads the console again; it is no crash of the page's.
    if (!std::exchange(recovery.m_restartAsked, false)) return;
    log::Info("browser.hang.restart",
              "the web process that did not answer was ended; loading the console again");
    if (recovery.m_reloadIdle) g_source_remove(recovery.m_reloadIdle);
    recovery.m_reloadIdle = g_idle_add(
        +[](gpointer self) -> gboolean {
          auto& r = *static_cast<BrowserRecovery*>(self);
          r.m_reloadIdle = 0;
          r.m_shown = ShellPage::None;
          r.m_showing = false;
          r.Load(r.m_restartTarget);
          return G_SOURCE_REMOVE;
        },
        self);
    return;
  }
  const SteadyTime now = std::chrono::steady_clock::now();
  const AfterCrash verdict = DecideAfterCrash(recovery.m_crashes, now);
  recovery.m_crashes.push_back(now);
  std::erase_if(recovery.m_crashes,
                [&](SteadyTime t) { return now - t >= std::chrono::minutes(1); });
  recovery.StopRetrying();
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                        ? "the web process ended for using too much memory"
                        : "the web process crashed";
  if (verdict == AfterCrash::Reload)
    log::Warning("browser.crash", std::string(why) + "; loading the console again");
  else
    log::Error("browser.crash", std::string(why) + " " + std::to_string(kReloadsPerMinute + 1) +
                                    " times within a minute; the console stays stopped");
  if (recovery.m_reloadIdle) g_source_remove(recovery.m_reloadIdle);
  // Out of the engine's own signal: it is still tidying up the process that ended.
  recovery.m_reloadIdle = g_idle_add(
      verdict == AfterCrash::Reload
          ? +[](gpointer self) -> gboolean {
              auto& r = *static_cast<BrowserRecovery*>(self);
              r.m_reloadIdle = 0;
              r.m_shown = ShellPage::None;
              r.m_showing = false;
              r.Load(r.CrashTarget());
              return G_SOURCE_REMOVE;
            }
          : +[](gpointer self) -> gboolean {
              auto& r = *static_cast<BrowserRecovery*>(self);
              r.m_reloadIdle = 0;
              const std::string target = r.CrashTarget();
              r.Show(ShellPage::Stopped, target, StoppedPage(r.m_language, target));
              return G_SOURCE_REMOVE;
            },
      self);
}

gboolean BrowserRecovery::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  const auto mods = event->state;
  const KeyPress key{event->keyval, (mods & GDK_CONTROL_MASK) != 0, (mods & GDK_SHIFT_MASK) != 0,
                     (mods & GDK_MOD1_MASK) != 0};
  if (recovery.m_shown != ShellPage::None && PressesShellPageButton(key)) {
    recovery.Again();
    return TRUE;
  }
  const KeyAction action = KeyActionOf(key);
  switch (action) {
    case KeyAction::None:
      return FALSE;
    case KeyAction::Reload:
    case KeyAction::ReloadBypassingCache:
      recovery.Reload(action == KeyAction::ReloadBypassingCache);
      return TRUE;
    default:
      recovery.m_zoom = ZoomAfter(action, recovery.m_zoom);
      webkit_web_view_set_zoom_level(recovery.m_view, recovery.m_zoom);
      return TRUE;
  }
}

void BrowserRecovery::OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& recovery = *static_cast<BrowserRecovery*>(self);
  if (!available || recovery.m_shown != ShellPage::Unreachable || recovery.m_shellLoad) return;
  log::Info("browser.network", "the network came back; trying the console again");
  recovery.Again();
}

void BrowserRecovery::OnShellPageMessage(WebKitUserContentManager*, WebKitJavascriptResult*,
                                         gpointer self) {
  static_cast<BrowserRecovery*>(self)->Again();
}

}  // namespace corvane::linuxwin
