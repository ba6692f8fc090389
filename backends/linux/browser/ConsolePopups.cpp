#include "browser/ConsolePopups.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/Log.h"
#include "bridge/CommandAddress.h"
#include "bridge/NewWindowPolicy.h"
#include "bridge/SenderOrigin.h"
#include "browser/AddressText.h"
#include "browser/ContextMenuRules.h"
#include "browser/ExternalLinks.h"
#include "browser/NavigationSender.h"
#include "session/Utf8.h"

namespace corvane::linuxwin {
namespace {

constexpr int kDefaultWidth = 520, kDefaultHeight = 640;
constexpr int kSmallest = 200, kLargest = 2000;

std::string AddressOf(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri != nullptr ? uri : "";
}

// For the log: an origin is no secret, the rest of an address may be.
std::string OriginText(const std::string& address) {
  const std::optional<std::u16string> origin = bridge::OriginOf(linuxdesk::FromUtf8(address));
  return origin ? linuxdesk::ToUtf8(*origin) : std::string("an address with no origin");
}

int Clamped(int pixels, int fallback) {
  return pixels > 0 ? std::clamp(pixels, kSmallest, kLargest) : fallback;
}

}  // namespace

ConsolePopups::ConsolePopups(WebKitWebView* console, ConsoleFeatures& features)
    : m_console(console), m_features(features) {
  g_signal_connect(m_console, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<ConsolePopups*>(self)->CloseAll();
                   }),
                   this);
}

ConsolePopups::~ConsolePopups() {
  g_signal_handlers_disconnect_by_data(m_console, this);
  CloseAll();
}

void ConsolePopups::CloseAll() {
  while (!m_popups.empty()) Close(m_popups.front());
}

bool ConsolePopups::Holds(const WebKitWebView* view) const {
  return std::any_of(m_popups.begin(), m_popups.end(),
                     [&](const Popup& popup) { return popup.view == view; });
}

GtkWidget* ConsolePopups::Open(WebKitNavigationAction* action) {
  return Decide(action, false);
}

GtkWidget* ConsolePopups::Decide(WebKitNavigationAction* action, bool fromPopup) {
  const std::string address = AddressOf(action);
  const std::u16string text = linuxdesk::FromUtf8(UnescapeNonAscii(address));
  const std::u16string sender = linuxdesk::FromUtf8(NavigationSenderOf(action));
  // A script's window.open arrives as "other"; what the agent clicked as a link or a form.
  const bool byScript =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER;
  const bridge::NewWindowRequest request{
      text, sender, byScript ? bridge::NewWindowKind::Script : bridge::NewWindowKind::Link,
      fromPopup, m_popups.size()};
  switch (bridge::DecideNewWindow(request, m_features.Origins())) {
    case bridge::NewWindowVerdict::Popup: {
      Popup& popup = NewPopup();
      // A kind per origin: the log holds back close lines of one kind.
      const std::string origin = OriginText(address);
      log::Info("browser.popup.opened." + origin, "the console opened a pop-up on " + origin);
      return GTK_WIDGET(popup.view);
    }
    case bridge::NewWindowVerdict::DefaultProgram:
      OpenInDefaultProgram(address);
      return nullptr;
    case bridge::NewWindowVerdict::Refused:
      break;
  }
  if (bridge::CommandText(text))
    log::Warning("browser.popup.command",
                 "a new window for a command was refused; commands come from the console only");
  else if (bridge::OpensInDefaultProgram(text))
    log::Warning("browser.popup.most",
                 "a pop-up was refused: " + std::to_string(bridge::kMostPopups) + " are open");
  else
    OpenInDefaultProgram(address);  // refuses it, naming the scheme
  return nullptr;
}

ConsolePopups::Popup& ConsolePopups::NewPopup() {
  // Related to the console's view: the same web process, and the opener relation.
  GtkWidget* widget = webkit_web_view_new_with_related_view(m_console);
  m_popups.push_back(Popup{this, WEBKIT_WEB_VIEW(g_object_ref_sink(widget))});
  Popup& popup = m_popups.back();
  g_signal_connect(popup.view, "ready-to-show", G_CALLBACK(&ConsolePopups::OnReadyToShow), &popup);
  g_signal_connect(popup.view, "close", G_CALLBACK(&ConsolePopups::OnClose), &popup);
  g_signal_connect(popup.view, "create", G_CALLBACK(&ConsolePopups::OnCreate), &popup);
  g_signal_connect(popup.view, "decide-policy", G_CALLBACK(&ConsolePopups::OnDecidePolicy), &popup);
  g_signal_connect(popup.view, "permission-request",
                   G_CALLBACK(&ConsolePopups::OnPermissionRequest), &popup);
  g_signal_connect(popup.view, "show-notification", G_CALLBACK(&ConsolePopups::OnShowNotification),
                   &popup);
  g_signal_connect(popup.view, "context-menu", G_CALLBACK(&ConsolePopups::OnContextMenu), &popup);
  auto input = +[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
    static_cast<Popup*>(data)->owner->m_features.StartSpelling();
    return FALSE;
  };
  g_signal_connect(popup.view, "button-press-event", G_CALLBACK(input), &popup);
  g_signal_connect(popup.view, "key-press-event", G_CALLBACK(input), &popup);
  return popup;
}

void ConsolePopups::OnReadyToShow(WebKitWebView* view, gpointer data) {
  auto& popup = *static_cast<Popup*>(data);
  if (popup.window != nullptr) return;
  GdkRectangle wanted{0, 0, 0, 0};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &wanted);
  // An ordinary window of the shell, placed by the window manager.
  popup.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_icon_name(GTK_WINDOW(popup.window), "corvane");
  gtk_window_set_default_size(GTK_WINDOW(popup.window), Clamped(wanted.width, kDefaultWidth),
                              Clamped(wanted.height, kDefaultHeight));
  auto title = +[](WebKitWebView* v, GParamSpec*, gpointer window) {
    const char* text = webkit_web_view_get_title(v);
    gtk_window_set_title(GTK_WINDOW(window), text != nullptr && *text ? text : "Corvane");
  };
  title(view, nullptr, popup.window);
  g_signal_connect(view, "notify::title", G_CALLBACK(title), popup.window);
  g_signal_connect(popup.window, "destroy", G_CALLBACK(&ConsolePopups::OnWindowDestroyed), data);
  gtk_container_add(GTK_CONTAINER(popup.window), GTK_WIDGET(view));
  gtk_widget_show_all(popup.window);
}

void ConsolePopups::OnClose(WebKitWebView*, gpointer data) {
  auto& popup = *static_cast<Popup*>(data);
  log::Info("browser.popup.closed", "a pop-up of the console closed itself");
  popup.owner->Close(popup);
}

void ConsolePopups::Close(Popup& popup) {
  if (popup.window != nullptr)
    gtk_widget_destroy(popup.window);  // forgets it, through its destroy signal
  else
    Forget(popup);
}

void ConsolePopups::OnWindowDestroyed(GtkWidget*, gpointer data) {
  auto& popup = *static_cast<Popup*>(data);
  g_signal_handlers_disconnect_by_data(popup.view, popup.window);
  popup.window = nullptr;
  popup.owner->Forget(popup);
}

void ConsolePopups::Forget(Popup& popup) {
  g_signal_handlers_disconnect_by_data(popup.view, &popup);
  WebKitWebView* view = popup.view;
  m_popups.remove_if([&](const Popup& p) { return &p == &popup; });
  g_object_unref(view);
}

GtkWidget* ConsolePopups::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  // No pop-up of a pop-up: what it opens goes to the default program.
  return static_cast<Popup*>(data)->owner->Decide(action, true);
}

gboolean ConsolePopups::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto& popup = *static_cast<Popup*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    popup.owner->Decide(action, true);
    return TRUE;
  }
  const std::string address = AddressOf(action);
  switch (bridge::JudgePopupNavigation(linuxdesk::FromUtf8(UnescapeNonAscii(address)))) {
    case bridge::PopupNavigationVerdict::Allowed:
      webkit_policy_decision_use(decision);
      return TRUE;
    case bridge::PopupNavigationVerdict::Command:
      log::Warning("browser.popup.command",
                   "a command in a pop-up was cancelled; only the console's window commands the "
                   "shell");
      break;
    case bridge::PopupNavigationVerdict::Scheme: {
      g_autofree char* scheme = g_uri_parse_scheme(address.c_str());
      log::Warning("browser.popup.scheme", std::string("a pop-up's navigation to the scheme \"") +
                                               (scheme ? scheme : "(none)") + "\" was cancelled");
      break;
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean ConsolePopups::OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                                            gpointer data) {
  // By the pop-up's own document: a sign-in page of another site gets nothing.
  static_cast<Popup*>(data)->owner->m_features.Answer(view, request);
  return TRUE;
}

gboolean ConsolePopups::OnShowNotification(WebKitWebView*, WebKitNotification* notification,
                                           gpointer data) {
  return static_cast<Popup*>(data)->owner->m_features.Notifications().Show(notification);
}

gboolean ConsolePopups::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                      WebKitHitTestResult*, gpointer) {
  KeepConsoleItems(menu);
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace corvane::linuxwin
