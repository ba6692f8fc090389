#pragma once

// One tray icon as a StatusNotifierItem on the session bus: the object
// org.kde.StatusNotifierItem at /StatusNotifierItem under a well-known name of its own, made
// known to the panel through org.kde.StatusNotifierWatcher, with its menu as
// com.canonical.dbusmenu at /MenuBar.
//
// Changes reach the panels as a few signals a second at most: a panel answers each signal by
// reading the item's properties again (some read them all, pictures included), so a page that
// changes the tip in a loop would otherwise make the shell answer without end.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/DBusMenu.h"

namespace corvane::linuxdesk {

class StatusNotifierItem {
 public:
  struct Handlers {
    std::function<void(int x, int y)> activate;
    std::function<void(int x, int y)> secondaryActivate;
    std::function<void(int x, int y)> contextMenu;
    // The watcher took the registration; whether it lists the item is its own to say.
    std::function<void()> registered;
    // The watcher refused or did not answer the registration.
    std::function<void()> registrationFailed;
    // The menu's entries and their choice, for panels that draw the menu themselves.
    DBusMenu::Handlers menu;
  };

  // The shortest time between two change signals of one kind.
  static constexpr std::chrono::milliseconds kSignalGap{250};

  // Exports the object and asks for the name; throws corvane::Failure when export fails.
  StatusNotifierItem(GDBusConnection* bus, Handlers handlers);
  // Unexports the object and releases the name, so the watcher sees the item go.
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  const std::string& busName() const { return m_busName; }
  static constexpr const char* kPath = "/StatusNotifierItem";
  static constexpr const char* kMenuPath = "/MenuBar";

  // Registers with the watcher now on the bus; asynchronous. An answer still due from an
  // earlier registration no longer counts.
  void Register();
  // The watcher asked last accepted the item.
  bool IsRegistered() const { return m_registered; }

  void SetTip(const std::string& utf8);
  // nullptr shows no picture.
  void SetIcon(GdkPixbuf* pixbuf);
  // Tells the panels when the menu's texts changed.
  void RefreshMenu();
  // Change signals sent so far, by name ("NewToolTip", ...); for tests.
  int SignalsSent(const std::string& name) const;

  // The picture as a StatusNotifierItem carries it: a(iiay), ARGB32 in network byte order.
  static GVariant* PixmapVariant(GdkPixbuf* pixbuf);

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError** error, gpointer self);
  static void OnRegistered(GObject* source, GAsyncResult* result, gpointer self);
  enum Change : unsigned { kTitle = 1, kToolTip = 2, kIcon = 4 };
  void Changed(unsigned changes);
  void EmitPending();
  static gboolean OnSignalGapOver(gpointer self);
  void Emit(const char* signal);
  // The pictures of `pixbuf` as IconPixmap carries them, built once per picture.
  GVariant* Pixmaps(GdkPixbuf* pixbuf);

  GDBusConnection* m_bus;
  Handlers m_handlers;
  std::string m_busName;
  guint m_objectId = 0;
  guint m_nameId = 0;
  GCancellable* m_cancellable;
  bool m_registered = false;
  std::string m_tip;
  GdkPixbuf* m_icon = nullptr;
  std::unique_ptr<DBusMenu> m_menu;
  unsigned m_pending = 0;   // changes not yet signalled
  gint64 m_lastSignal = 0;  // monotonic microseconds; 0 before any
  guint m_signalTimer = 0;  // sends the pending changes once the gap is over
  std::map<std::string, int> m_signalsSent;
  // Keyed by the picture, which the icon resources keep for the program's life; the key holds
  // a reference all the same. Three pictures at most: normal, gray and blank.
  std::map<GdkPixbuf*, GVariant*> m_pixmaps;
};

}  // namespace corvane::linuxdesk
