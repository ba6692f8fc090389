#pragma once

// The shell's tray icons, keyed by (window, id). Each is shown as a StatusNotifierItem while a
// watcher is on the session bus and as an XEmbed icon otherwise; when a watcher comes or goes
// later, the icons move over.

#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Types.h"
#include "icons/Icons.h"
#include "session/WindowSide.h"
#include "shell/StatusNotifierItem.h"
#include "shell/XEmbedIcon.h"

namespace corvane::linuxdesk {

struct TrayIconState {
  bool hasCallback = false;
  Msg callbackMessage = 0;
  std::int32_t hIcon = 0;
  std::string tip;  // UTF-8
};

class TrayIcons {
 public:
  // `bus` may be nullptr: then every icon is an XEmbed icon.
  TrayIcons(GDBusConnection* bus, WindowSide& window, Icons& icons);
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  using Key = std::pair<Handle, std::int32_t>;

  // False when the key is taken already (add) or unknown (modify, remove).
  bool Add(Key key, const TrayIconState& state);
  bool Modify(Key key, const TrayIconState& state);
  bool Remove(Key key);
  const TrayIconState* Find(Key key) const;
  // A tray shows the icon: the watcher lists its item among its registered items and a host is
  // registered with that watcher, or an XEmbed tray docked it. A watcher's answer to the
  // registration is not enough: a host may drop an item it cannot draw and leave it unlisted.
  bool Shown(Key key) const;

  // What shows the icon now; for tests and diagnostics.
  StatusNotifierItem* ItemOf(Key key);
  XEmbedIcon* FallbackOf(Key key);

 private:
  struct Entry;
  void Present(Entry& entry, bool useWatcher);
  void Refresh(Entry& entry);
  void UseFallback(Key key);
  void OnWatcher(const char* owner);
  void Deliver(Key key, Msg mouseMessage);
  static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner, gpointer);
  static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer);
  // Whether the watcher has a host, and which items it lists: asked again whenever a host or
  // an item comes or goes, and after each registration.
  void AskForHost();
  void AskForItems();
  void AskWatcher(const char* property, GCancellable*& query, GAsyncReadyCallback done);
  static void OnHostAnswer(GObject* source, GAsyncResult* result, gpointer self);
  static void OnItemsAnswer(GObject* source, GAsyncResult* result, gpointer self);
  static void OnWatcherSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant*, gpointer self);
  bool Listed(const StatusNotifierItem& item) const;

  GDBusConnection* m_bus;
  WindowSide& m_window;
  Icons& m_icons;
  guint m_watch = 0;
  std::string m_watcherOwner;  // unique name of the watcher; empty when there is none
  bool m_hostRegistered = false;
  std::vector<std::string> m_listed;  // the watcher's RegisteredStatusNotifierItems
  std::string m_uniqueName;           // this connection's, which some watchers list
  guint m_watcherSignals = 0;
  GCancellable* m_hostQuery = nullptr;  // the questions to the watcher now under way
  GCancellable* m_itemsQuery = nullptr;
  std::map<Key, std::unique_ptr<Entry>> m_entries;
};

}  // namespace corvane::linuxdesk
