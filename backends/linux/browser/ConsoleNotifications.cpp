#include "browser/ConsoleNotifications.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/Log.h"
#include "session/ApplicationId.h"

namespace corvane::linuxwin {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

struct NotifyCall {
  ConsoleNotifications* self;
  std::uint64_t key;
};

struct TellCall {
  ConsoleNotifications* self;
  std::function<void()> onClicked;
};

GVariant* NotifyArguments(const char* title, const char* body) {
  const gchar* actions[] = {"default", "Open", nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // The installed desktop entry, so that the desktop shows the shell's name and icon.
  g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                        g_variant_new_string(linuxdesk::kApplicationId));
  return g_variant_new("(susss^asa{sv}i)", "Corvane", 0u, linuxdesk::kApplicationId, title, body,
                       actions, &hints, -1);
}

bool IsCancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

ConsoleNotifications::ConsoleNotifications(GDBusConnection* bus)
    : m_bus(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      m_cancellable(g_cancellable_new()) {
  if (m_bus == nullptr) return;
  // Signals only from the server's owner: another program must not click for the agent.
  m_subscription = g_dbus_connection_signal_subscribe(
      m_bus, kName, kName, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &ConsoleNotifications::OnServerSignal, this, nullptr);
  g_dbus_connection_call(m_bus, kName, kPath, kName, "GetCapabilities", nullptr,
                         G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable,
                         &ConsoleNotifications::OnCapabilities, this);
}

ConsoleNotifications::~ConsoleNotifications() {
  g_cancellable_cancel(m_cancellable);
  g_object_unref(m_cancellable);
  if (m_subscription != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
  while (!m_shown.empty()) Forget(m_shown.begin()->first);
  if (m_bus != nullptr) g_object_unref(m_bus);
}

bool ConsoleNotifications::Show(WebKitNotification* notification) {
  if (m_bus == nullptr) return false;
  const std::uint64_t key = webkit_notification_get_id(notification);
  if (m_shown.count(key) != 0) return true;
  m_shown[key] = Shown{WEBKIT_NOTIFICATION(g_object_ref(notification))};
  g_signal_connect(notification, "closed", G_CALLBACK(&ConsoleNotifications::OnClosedByPage), this);

  const char* title = webkit_notification_get_title(notification);
  const char* text = webkit_notification_get_body(notification);
  // A server that reads markup in the body would take "<" or "&" in a page's text as tags.
  gchar* body = m_bodyMarkup ? g_markup_escape_text(text != nullptr ? text : "", -1)
                             : g_strdup(text != nullptr ? text : "");
  GVariant* args = NotifyArguments(title != nullptr ? title : "", body);
  g_free(body);
  g_dbus_connection_call(m_bus, kName, kPath, kName, "Notify", args, G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable,
                         &ConsoleNotifications::OnNotified, new NotifyCall{this, key});
  return true;
}

void ConsoleNotifications::OnNotified(GObject* source, GAsyncResult* result, gpointer data) {
  const NotifyCall call = *static_cast<NotifyCall*>(data);
  delete static_cast<NotifyCall*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr && IsCancelled(error)) {
    g_error_free(error);
    return;
  }
  ConsoleNotifications& self = *call.self;
  const auto shown = self.m_shown.find(call.key);
  if (reply == nullptr) {
    log::Warning("browser.notification.refused",
                 std::string("a notification of the console was not shown: ") + error->message);
    g_error_free(error);
    if (shown != self.m_shown.end()) {
      WebKitNotification* notification =
          WEBKIT_NOTIFICATION(g_object_ref(shown->second.notification));
      self.Forget(call.key);
      webkit_notification_close(notification);  // the page learns it is gone
      g_object_unref(notification);
    }
    return;
  }
  std::uint32_t id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  if (shown == self.m_shown.end()) return;
  if (shown->second.withdrawn) {
    self.Withdraw(id);
    self.Forget(call.key);
    return;
  }
  shown->second.serverId = id;
  log::Debug("browser.notification.shown", "a notification of the console is shown");
}

void ConsoleNotifications::Tell(const std::string& title, const std::string& body,
                                std::function<void()> onClicked) {
  if (m_bus == nullptr) return;
  gchar* text = m_bodyMarkup ? g_markup_escape_text(body.c_str(), -1) : g_strdup(body.c_str());
  GVariant* args = NotifyArguments(title.c_str(), text);
  g_free(text);
  g_dbus_connection_call(m_bus, kName, kPath, kName, "Notify", args, G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable, &ConsoleNotifications::OnTold,
                         new TellCall{this, std::move(onClicked)});
}

void ConsoleNotifications::OnTold(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<TellCall> call(static_cast<TellCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    if (!IsCancelled(error))
      log::Warning("browser.notification.refused",
                   std::string("a notification of the shell was not shown: ") + error->message);
    g_error_free(error);
    return;
  }
  std::uint32_t id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  if (id != 0 && call->onClicked) call->self->m_told[id] = std::move(call->onClicked);
}

void ConsoleNotifications::OnCapabilities(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    g_error_free(error);  // no server yet; escaped text is the safe guess
    return;
  }
  GVariantIter* iter = nullptr;
  const gchar* capability = nullptr;
  bool markup = false;
  g_variant_get(reply, "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &capability))
    if (std::strcmp(capability, "body-markup") == 0) markup = true;
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  static_cast<ConsoleNotifications*>(self)->m_bodyMarkup = markup;
}

void ConsoleNotifications::Forget(std::uint64_t key) {
  const auto shown = m_shown.find(key);
  if (shown == m_shown.end()) return;
  WebKitNotification* notification = shown->second.notification;
  m_shown.erase(shown);
  g_signal_handlers_disconnect_by_data(notification, this);
  g_object_unref(notification);
}

void ConsoleNotifications::Withdraw(std::uint32_t serverId) {
  g_dbus_connection_call(m_bus, kName, kPath, kName, "CloseNotification",
                         g_variant_new("(u)", serverId), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, nullptr, nullptr);
}

void ConsoleNotifications::OnClosedByPage(WebKitNotification* notification, gpointer data) {
  auto& self = *static_cast<ConsoleNotifications*>(data);
  const auto shown = self.m_shown.find(webkit_notification_get_id(notification));
  if (shown == self.m_shown.end()) return;
  if (shown->second.serverId == 0) {
    shown->second.withdrawn = true;  // withdrawn once the server has answered
    return;
  }
  self.Withdraw(shown->second.serverId);
  self.Forget(shown->first);
}

void ConsoleNotifications::OnServerSignal(GDBusConnection*, const gchar*, const gchar*,
                                          const gchar*, const gchar* signal, GVariant* parameters,
                                          gpointer data) {
  auto& self = *static_cast<ConsoleNotifications*>(data);
  const bool clicked = std::strcmp(signal, "ActionInvoked") == 0 &&
                       g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"));
  const bool closed = std::strcmp(signal, "NotificationClosed") == 0 &&
                      g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"));
  if (!clicked && !closed) return;
  std::uint32_t id = 0;
  const gchar* action = "";
  if (clicked)
    g_variant_get(parameters, "(u&s)", &id, &action);
  else
    g_variant_get(parameters, "(uu)", &id, nullptr);
  if (const auto told = self.m_told.find(id); told != self.m_told.end()) {
    const std::function<void()> onClicked = told->second;
    if (closed) self.m_told.erase(told);
    if (clicked && std::strcmp(action, "default") == 0) onClicked();
    return;
  }
  auto shown = self.m_shown.begin();
  while (shown != self.m_shown.end() && shown->second.serverId != id) ++shown;
  if (id == 0 || shown == self.m_shown.end()) return;  // another program's, or one gone
  WebKitNotification* notification = WEBKIT_NOTIFICATION(g_object_ref(shown->second.notification));
  if (clicked) {
    if (std::strcmp(action, "default") == 0) {
      log::Debug("browser.notification.clicked", "a notification of the console was clicked");
      webkit_notification_clicked(notification);
      if (self.m_onClicked) self.m_onClicked();
    }
  } else {
    self.Forget(shown->first);
    webkit_notification_close(notification);  // the page's onclose
  }
  g_object_unref(notification);
}

}  // namespace corvane::linuxwin
