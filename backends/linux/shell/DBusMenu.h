#pragma once

// The tray menu as com.canonical.dbusmenu, for panels that draw an item's menu themselves and
// ignore an item without one (GNOME's AppIndicator extension). A flat menu: the root (id 0) and
// one entry per text (ids 1, 2, ...), chosen by a "clicked" event.

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::linuxdesk {

// The text as a dbusmenu label: "_" marks a mnemonic there, so a plain one is doubled.
std::string MenuLabel(std::string_view text);
// The index of the entry with item id `id` among `count` entries; nullopt for the root and ids
// that name no entry.
std::optional<int> MenuEntryOfId(int id, std::size_t count);
// GetLayout's layout value, (ia{sv}av), of the item `parentId` with `depth` levels of children
// (-1: all); nullopt for an id that names no item. `names` filters the properties (empty: all).
std::optional<GVariant*> MenuLayout(const std::vector<std::string>& texts, int parentId, int depth,
                                    const std::vector<std::string>& names);
// The properties, a{sv}, of item `id`; nullopt for an id that names no item.
std::optional<GVariant*> MenuItemProperties(const std::vector<std::string>& texts, int id,
                                            const std::vector<std::string>& names);

class DBusMenu {
 public:
  struct Handlers {
    std::function<std::vector<std::string>()> texts;  // the entries' texts now, UTF-8
    std::function<void(int index)> chosen;
  };

  // Exports the menu at `path`; throws corvane::Failure when export fails.
  DBusMenu(GDBusConnection* bus, std::string path, Handlers handlers);
  ~DBusMenu();
  DBusMenu(const DBusMenu&) = delete;
  DBusMenu& operator=(const DBusMenu&) = delete;

  const std::string& path() const { return m_path; }
  // Tells the panels when the texts changed since they last read the layout.
  void Refresh();

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError** error, gpointer self);
  std::vector<std::string> Texts() const;

  GDBusConnection* m_bus;
  std::string m_path;
  Handlers m_handlers;
  guint m_objectId = 0;
  guint32 m_revision = 1;
  std::vector<std::string> m_handedOut;  // the texts of the layout last read
};

}  // namespace corvane::linuxdesk
