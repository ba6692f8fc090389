#include "browser/ConsoleFeatures.h"

#include <optional>
#include <string_view>

#include "base/Log.h"
#include "browser/ContextMenuRules.h"
#include "browser/SpellingLanguages.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

bridge::Permission PermissionOf(WebKitPermissionRequest* request) {
  using bridge::Permission;
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return Permission::Notifications;
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Sharing the screen is no microphone, whatever sound comes with it.
    if (webkit_user_media_permission_is_for_display_device(media)) return Permission::Other;
    // A request for both counts as the camera's: granting it would grant the camera too.
    if (webkit_user_media_permission_is_for_video_device(media)) return Permission::Camera;
    return webkit_user_media_permission_is_for_audio_device(media) ? Permission::Microphone
                                                                   : Permission::Other;
  }
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return Permission::Geolocation;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return Permission::Clipboard;
  return Permission::Other;
}

// The Permissions API's names of what the rule decides; others are left to the engine.
std::optional<bridge::Permission> PermissionNamed(std::string_view name) {
  using bridge::Permission;
  if (name == "notifications") return Permission::Notifications;
  if (name == "microphone") return Permission::Microphone;
  if (name == "camera") return Permission::Camera;
  if (name == "geolocation") return Permission::Geolocation;
  if (name == "clipboard-read" || name == "clipboard-write") return Permission::Clipboard;
  return std::nullopt;
}

std::string DocumentAddress(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

}  // namespace

WebKitWebsitePolicies* ConsoleFeatures::NewWebsitePolicies() {
  // The new-chat sound is started by the console's timer, not by the agent. Refused once, an
  // audio element of this engine stays silent for good even when played later.
  return webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
}

ConsoleFeatures::ConsoleFeatures(WebKitWebView* view, WebKitWebContext* context)
    : m_view(view), m_context(context) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    log::Warning("browser.notification.bus",
                 std::string("the console's notifications cannot be shown: ") + error->message);
    g_error_free(error);
  }
  m_notifications = std::make_unique<ConsoleNotifications>(bus);
  if (bus != nullptr) g_object_unref(bus);
  g_signal_connect(m_view, "permission-request", G_CALLBACK(&ConsoleFeatures::OnPermissionRequest),
                   this);
  g_signal_connect(m_view, "query-permission-state",
                   G_CALLBACK(&ConsoleFeatures::OnQueryPermissionState), this);
  g_signal_connect(m_view, "show-notification", G_CALLBACK(&ConsoleFeatures::OnShowNotification),
                   this);
  g_signal_connect(m_view, "context-menu", G_CALLBACK(&ConsoleFeatures::OnContextMenu), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(&ConsoleFeatures::OnLoadChanged), this);
  g_signal_connect(m_view, "button-press-event", G_CALLBACK(&ConsoleFeatures::OnInput), this);
  g_signal_connect(m_view, "key-press-event", G_CALLBACK(&ConsoleFeatures::OnInput), this);
  g_signal_connect(m_context, "initialize-notification-permissions",
                   G_CALLBACK(&ConsoleFeatures::OnInitializeNotificationPermissions), this);
}

ConsoleFeatures::~ConsoleFeatures() {
  g_signal_handlers_disconnect_by_data(m_view, this);
  g_signal_handlers_disconnect_by_data(m_context, this);
}

void ConsoleFeatures::TrustOrigins(std::vector<std::u16string> origins) {
  m_rule = bridge::PermissionRule(std::move(origins));
}

void ConsoleFeatures::CheckSpellingFor(const std::string& localeText) {
  m_spellingLanguages = SpellingLanguages(localeText);
  m_spellingStarted = false;
}

void ConsoleFeatures::StartSpelling() {
  if (m_spellingStarted || m_spellingLanguages.empty()) return;
  m_spellingStarted = true;
  std::vector<const char*> names;
  std::string joined;
  for (const std::string& language : m_spellingLanguages) {
    names.push_back(language.c_str());
    joined += (joined.empty() ? "" : ", ") + language;
  }
  names.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(m_context, TRUE);
  // A language without a dictionary on this machine is left out by the engine.
  webkit_web_context_set_spell_checking_languages(m_context, names.data());
  log::Debug("browser.spelling", "spell checking in " + joined);
}

gboolean ConsoleFeatures::OnInput(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<ConsoleFeatures*>(self)->StartSpelling();
  return FALSE;  // the engine handles the event as ever
}

bool ConsoleFeatures::Allows(bridge::Permission permission) {
  // The engine does not say which frame asked: the document on screen answers for its frames.
  return m_rule.Decide(permission, linuxdesk::FromUtf8(DocumentAddress(m_view)));
}

void ConsoleFeatures::Answer(WebKitWebView* view, WebKitPermissionRequest* request) {
  // The engine does not say which frame asked: the document on screen answers for its frames.
  if (m_rule.Decide(PermissionOf(request), linuxdesk::FromUtf8(DocumentAddress(view))))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
}

gboolean ConsoleFeatures::OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                                              gpointer self) {
  static_cast<ConsoleFeatures*>(self)->Answer(view, request);
  return TRUE;
}

gboolean ConsoleFeatures::OnQueryPermissionState(WebKitWebView*, WebKitPermissionStateQuery* query,
                                                 gpointer self) {
  // What navigator.permissions.query() reads when the web process does not know already (a
  // new one after a change of origin): the answer a request would get. The engine shows a
  // refusal of the camera, microphone and location to the page as "prompt".
  const std::optional<bridge::Permission> permission =
      PermissionNamed(webkit_permission_state_query_get_name(query));
  if (!permission) return FALSE;
  char* origin =
      webkit_security_origin_to_string(webkit_permission_state_query_get_security_origin(query));
  const bool granted = static_cast<ConsoleFeatures*>(self)->m_rule.Decide(
      *permission, linuxdesk::FromUtf8(origin != nullptr ? origin : ""));
  g_free(origin);
  webkit_permission_state_query_finish(
      query, granted ? WEBKIT_PERMISSION_STATE_GRANTED : WEBKIT_PERMISSION_STATE_DENIED);
  return TRUE;
}

void ConsoleFeatures::OnInitializeNotificationPermissions(WebKitWebContext* context,
                                                          gpointer self) {
  // So that Notification.permission reads "granted" on the console from the start, without a
  // request it would otherwise have to make first.
  GList* allowed = nullptr;
  for (const std::u16string& origin : static_cast<ConsoleFeatures*>(self)->m_rule.Origins()) {
    if (!bridge::Grants(bridge::Permission::Notifications, origin,
                        static_cast<ConsoleFeatures*>(self)->m_rule.Origins()))
      continue;
    allowed = g_list_prepend(allowed,
                             webkit_security_origin_new_for_uri(linuxdesk::ToUtf8(origin).c_str()));
  }
  log::Debug("browser.notification", "the notification permission is given to " +
                                         std::to_string(g_list_length(allowed)) + " origins");
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(&webkit_security_origin_unref));
}

gboolean ConsoleFeatures::OnShowNotification(WebKitWebView*, WebKitNotification* notification,
                                             gpointer self) {
  // Without a session bus the engine's own handler tries, and fails the same way.
  return static_cast<ConsoleFeatures*>(self)->m_notifications->Show(notification);
}

gboolean ConsoleFeatures::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                        WebKitHitTestResult*, gpointer) {
  const std::string kept = KeepConsoleItems(menu);
  // One kind per menu: the log holds back close lines of one kind, not different menus.
  log::Debug("browser.context-menu." + kept, "the context menu holds: " + kept);
  // Nothing left to show: no empty menu.
  return webkit_context_menu_get_n_items(menu) == 0;
}

void ConsoleFeatures::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // The view is made with autoplay allowed for the console; a document of another origin that
  // got into it anyway (a link the before-navigate event let through) is muted before its
  // scripts run, so that nothing it starts is heard.
  const bool console = static_cast<ConsoleFeatures*>(self)->Allows(bridge::Permission::Autoplay);
  if (webkit_web_view_get_is_muted(view) != console) return;
  webkit_web_view_set_is_muted(view, !console);
  if (console)
    log::Debug("browser.autoplay.heard", "the console's sounds are heard again");
  else
    log::Debug("browser.autoplay.muted", "a page that is not the console is muted");
}

}  // namespace corvane::linuxwin
