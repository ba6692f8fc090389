#pragma once

// One tray icon as a StatusNotifierItem on the session bus: the object
// org.kde.StatusNotifierItem at /StatusNotifierItem under a well-known name of its own, made
// known to the panel through org.kde.StatusNotifierWatcher.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <functional>
#include <string>

namespace corvane::linuxdesk {

class StatusNotifierItem {
 public:
  struct Handlers {
    std::function<void(int x, int y)> activate;
    std::function<void(int x, int y)> secondaryActivate;
    std::function<void(int x, int y)> contextMenu;
    // The watcher refused or did not answer the registration.
    std::function<void()> registrationFailed;
  };

  // Exports the object and asks for the name; throws corvane::Failure when export fails.
  StatusNotifierItem(GDBusConnection* bus, Handlers handlers);
  // Unexports the object and releases the name, so the watcher sees the item go.
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  const std::string& busName() const { return m_busName; }

  // Registers with the watcher now on the bus; asynchronous. An answer still due from an
  // earlier registration no longer counts.
  void Register();
  // The watcher asked last accepted the item.
  bool IsRegistered() const { return m_registered; }

  void SetTip(const std::string& utf8);
  // nullptr shows no picture.
  void SetIcon(GdkPixbuf* pixbuf);

  // The picture as a StatusNotifierItem carries it: a(iiay), ARGB32 in network byte order.
  static GVariant* PixmapVariant(GdkPixbuf* pixbuf);

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError** error, gpointer self);
  static void OnRegistered(GObject* source, GAsyncResult* result, gpointer self);
  void Emit(const char* signal);

  GDBusConnection* m_bus;
  Handlers m_handlers;
  std::string m_busName;
  guint m_objectId = 0;
  guint m_nameId = 0;
  GCancellable* m_cancellable;
  bool m_registered = false;
  std::string m_tip;
  GdkPixbuf* m_icon = nullptr;
};

}  // namespace corvane::linuxdesk
