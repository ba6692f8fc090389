#include "browser/Browser.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/Failure.h"
#include "base/Log.h"
#include "browser/AddressText.h"
#include "browser/ExternalLinks.h"
#include "browser/NavigationSender.h"
#include "browser/WebsiteData.h"
#include "common/Twips.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {

using backend::ToPixels;
namespace {

WebKitSettings* ChosenSettings() {
  WebKitSettings* settings = webkit_settings_new();
  // Software compositing spends seconds of CPU a minute on an idle page (the overlay scrollbars
  // fading); the console needs none of what compositing buys.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // The console's voice calls; the microphone is the permission rule's to give.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  return settings;
}

// One script call; shared with the engine's callback, which may come after we stopped waiting.
struct ScriptCall {
  bool done = false;
  bool failed = false;
  bool timedOut = false;
};

void OnScriptDone(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<ScriptCall>> call(
      static_cast<std::shared_ptr<ScriptCall>*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A script that ran but left a value the engine cannot hand over (a promise, a DOM node) has
  // still run; its value is discarded anyway.
  (*call)->failed = value == nullptr && !g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                         WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT);
  (*call)->done = true;
}

bool IsJavaScript(std::u16string_view language) {
  std::u16string lower;
  for (char16_t c : language) lower += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return lower == u"javascript" || lower == u"jscript";
}

}  // namespace

WebKitBrowser::WebKitBrowser(EventRelay& relay, GtkLayout* layout, std::int32_t left,
                             std::int32_t top, std::int32_t width, std::int32_t height)
    : m_relay(relay), m_layout(layout), m_width(width), m_height(height) {
  WebKitWebContext* context = ConsoleWebContext();
  // One application on one site: a moderate cache, not a general browser's.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  WebKitSettings* settings = ChosenSettings();
  WebKitWebsitePolicies* policies = ConsoleFeatures::NewWebsitePolicies();
  m_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                   settings, "website-policies", policies, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_ref_sink(m_view);
  m_recovery = std::make_unique<BrowserRecovery>(WEBKIT_WEB_VIEW(m_view));
  m_features = std::make_unique<ConsoleFeatures>(WEBKIT_WEB_VIEW(m_view), context);
  m_popups = std::make_unique<ConsolePopups>(WEBKIT_WEB_VIEW(m_view), *m_features);
  m_downloads =
      std::make_unique<ConsoleDownloads>(context, *m_features, [this](WebKitWebView* view) {
        return view != nullptr && (view == View() || m_popups->Holds(view));
      });
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(&WebKitBrowser::OnDecidePolicy), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&WebKitBrowser::OnLoadChanged), this);
  g_signal_connect(m_view, "create", G_CALLBACK(&WebKitBrowser::OnCreate), this);
  g_signal_connect(m_view, "web-process-terminated",
                   G_CALLBACK(&WebKitBrowser::OnProcessTerminated), this);
  g_signal_connect(m_view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<WebKitBrowser*>(self)->m_destroyed = true;
                   }),
                   this);
  gtk_widget_set_size_request(m_view, ToPixels(width), ToPixels(height));
  gtk_layout_put(m_layout, m_view, ToPixels(left), ToPixels(top));
  GtkWidget* window = gtk_widget_get_toplevel(m_view);
  m_recovery->TakeKeysOf(GTK_IS_WINDOW(window) ? window : m_view);
  gtk_widget_show(m_view);
}

WebKitBrowser::~WebKitBrowser() {
  g_signal_handlers_disconnect_by_data(m_view, this);
  m_downloads.reset();
  m_popups.reset();
  m_features.reset();
  m_recovery.reset();
  g_object_unref(m_view);
}

WebKitWebView& WebKitBrowser::Alive() {
  if (m_destroyed) throw Failure("the window is unloaded");
  return *WEBKIT_WEB_VIEW(m_view);
}

void WebKitBrowser::Navigate2(const std::u16string& url) {
  const std::string address = linuxdesk::ToUtf8(url);
  m_recovery->Opening(address);
  webkit_web_view_load_uri(&Alive(), address.c_str());
}

void WebKitBrowser::ExecScript(std::u16string_view code, std::u16string_view language) {
  WebKitWebView& view = Alive();
  if (!IsJavaScript(language)) throw Failure("unknown script language");
  if (!m_hasDocument) throw Failure("no document");

  if (m_waitingScripts >= kMaxWaitingScripts) {
    log::Warning("script.nesting", "a script call was dropped: too many others still wait");
    throw Failure("too many script calls waiting");
  }
  ++m_waitingScripts;
  const std::unique_ptr<int, void (*)(int*)> waiting(&m_waitingScripts, [](int* n) { --*n; });

  auto call = std::make_shared<ScriptCall>();
  const HangClock::time_point sent = HangClock::now();
  const std::string script = linuxdesk::ToUtf8(code);
  webkit_web_view_evaluate_javascript(&view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, &OnScriptDone,
                                      new std::shared_ptr<ScriptCall>(call));
  if (m_displayLost) throw Failure("the display is gone: the script was sent, not waited for");
  const guint timeout = g_timeout_add(
      static_cast<guint>(std::max(m_scriptTimeoutMs, 0)),
      +[](gpointer data) -> gboolean {
        static_cast<ScriptCall*>(data)->timedOut = true;
        return G_SOURCE_REMOVE;
      },
      call.get());
  // Other events are handled meanwhile, as while the engine runs a script elsewhere.
  while (!call->done && !call->timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!call->timedOut) g_source_remove(timeout);
  if (!call->done) throw Failure("the script did not come back");
  // Refused or not, the answer came from the page's process.
  m_recovery->ScriptAnswered(sent);
  if (call->failed) throw Failure("the engine refused the script");
}

std::u16string WebKitBrowser::LocationURL() {
  return linuxdesk::FromUtf8(webkit_web_view_get_uri(&Alive()));
}

void WebKitBrowser::Move(std::int32_t left, std::int32_t top, std::int32_t width,
                         std::int32_t height) {
  WebKitWebView& view = Alive();
  if (width < 0 || height < 0) throw Failure("negative size");
  gtk_layout_move(m_layout, GTK_WIDGET(&view), ToPixels(left), ToPixels(top));
  gtk_widget_set_size_request(GTK_WIDGET(&view), ToPixels(width), ToPixels(height));
  m_width = width;
  m_height = height;
}

gboolean WebKitBrowser::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto& browser = *static_cast<WebKitBrowser*>(self);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* requested = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = requested ? requested : "";
  if (browser.m_recovery->DecidesHere(decision, address)) return TRUE;
  // The handler may unload the window and with it this view; keep the decision alive.
  g_object_ref(decision);
  const bool cancel = browser.RaiseBeforeNavigate(address, action);
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (cancel || newWindow)
    webkit_policy_decision_ignore(decision);
  else
    webkit_policy_decision_use(decision);
  g_object_unref(decision);
  // A link the agent clicks opens outside the shell; only the console's scripts open pop-ups.
  if (newWindow && !cancel) OpenInDefaultProgram(address);
  return TRUE;
}

bool WebKitBrowser::RaiseBeforeNavigate(const std::string& address,
                                        WebKitNavigationAction* action) {
  // The page's own text: the engine escaped its non-ASCII characters.
  const std::u16string url = linuxdesk::FromUtf8(UnescapeNonAscii(address));
  bool cancel = false;
  // A command may pump events and so decide another navigation inside this one.
  const std::u16string outerSender =
      std::exchange(m_sender, linuxdesk::FromUtf8(NavigationSenderOf(action).c_str()));
  m_relay.Raise([&](platform::FormEvents& events) { events.wb_BeforeNavigate2(url, cancel); });
  if (!m_destroyed) m_sender = outerSender;
  return cancel;
}

GtkWidget* WebKitBrowser::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // A script's window.open comes here without a policy decision; it is decided the same way,
  // and then may become a pop-up of the shell.
  auto& browser = *static_cast<WebKitBrowser*>(self);
  const char* requested = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = requested ? requested : "";
  if (browser.RaiseBeforeNavigate(address, action) || browser.m_destroyed) return nullptr;
  return browser.m_popups->Open(action);
}

void WebKitBrowser::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& browser = *static_cast<WebKitBrowser*>(self);
  browser.m_hasDocument = true;
  browser.m_documentUri = linuxdesk::FromUtf8(webkit_web_view_get_uri(browser.View()));
}

void WebKitBrowser::OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer self) {
  auto& browser = *static_cast<WebKitBrowser*>(self);
  browser.m_hasDocument = false;
  browser.m_documentUri.clear();
}

}  // namespace corvane::linuxwin
