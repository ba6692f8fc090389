#pragma once

// The console's web notifications on the desktop's notification service
// (org.freedesktop.Notifications), under the shell's own name, icon and desktop entry. The
// engine's own handler would send them under a made-up desktop entry and no icon. A click on
// one tells the page (its onclick) and brings the shell to the front; one closed on the desktop
// tells the page (its onclose); one the page closes is withdrawn. The shell tells the agent of
// its own doings (a finished download) the same way.

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace corvane::linuxwin {

class ConsoleNotifications {
 public:
  // `bus` may be nullptr (no session bus): then nothing is shown here.
  explicit ConsoleNotifications(GDBusConnection* bus);
  ~ConsoleNotifications();
  ConsoleNotifications(const ConsoleNotifications&) = delete;
  ConsoleNotifications& operator=(const ConsoleNotifications&) = delete;

  // False when it cannot be shown here (no bus); asynchronous otherwise.
  bool Show(WebKitNotification* notification);
  void SetOnClicked(std::function<void()> onClicked) { m_onClicked = std::move(onClicked); }
  // A notification of the shell's own; a click on it calls `onClicked` (may be empty).
  // Nothing happens without a bus.
  void Tell(const std::string& title, const std::string& body, std::function<void()> onClicked);

 private:
  struct Shown {
    WebKitNotification* notification;  // a reference of our own
    std::uint32_t serverId = 0;        // 0 until the server answered
    bool withdrawn = false;            // the page closed it before the server answered
  };

  void Forget(std::uint64_t key);
  void Withdraw(std::uint32_t serverId);
  static void OnNotified(GObject* source, GAsyncResult* result, gpointer call);
  static void OnTold(GObject* source, GAsyncResult* result, gpointer call);
  static void OnCapabilities(GObject* source, GAsyncResult* result, gpointer self);
  static void OnClosedByPage(WebKitNotification* notification, gpointer self);
  static void OnServerSignal(GDBusConnection*, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* signal, GVariant* parameters,
                             gpointer self);

  GDBusConnection* m_bus;
  GCancellable* m_cancellable;
  guint m_subscription = 0;
  bool m_bodyMarkup = true;  // until the server says otherwise: escaped text reads right there
  std::map<std::uint64_t, Shown> m_shown;  // by the engine's id
  // The shell's own that are still on the desktop, by the server's id.
  std::map<std::uint32_t, std::function<void()>> m_told;
  std::function<void()> m_onClicked;
};

}  // namespace corvane::linuxwin
