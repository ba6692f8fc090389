#include "shell/TrayIcons.h"

#include <exception>
#include <string>

#include "base/Log.h"

namespace corvane::linuxdesk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr Msg WM_LBUTTONUP = 514;
constexpr Msg WM_RBUTTONUP = 517;
constexpr Msg WM_MBUTTONDOWN = 519;

std::string CurrentOwner(GDBusConnection* bus, const char* name) {
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
      nullptr);
  if (reply == nullptr) return {};
  const gchar* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  return owner;
}

}  // namespace

struct TrayIcons::Entry {
  Key key;
  TrayIconState state;
  std::unique_ptr<StatusNotifierItem> item;
  std::unique_ptr<XEmbedIcon> fallback;
};

TrayIcons::TrayIcons(GDBusConnection* bus, WindowSide& window, Icons& icons)
    : m_bus(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      m_window(window),
      m_icons(icons) {
  if (m_bus == nullptr) return;
  if (const gchar* unique = g_dbus_connection_get_unique_name(m_bus)) m_uniqueName = unique;
  m_watcherOwner = CurrentOwner(m_bus, kWatcherName);
  // StatusNotifier{Host,Item}{Registered,Unregistered}.
  m_watcherSignals = g_dbus_connection_signal_subscribe(
      m_bus, kWatcherName, kWatcherName, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &TrayIcons::OnWatcherSignal, this, nullptr);
  if (!m_watcherOwner.empty()) {
    AskForHost();
    AskForItems();
  }
  m_watch = g_bus_watch_name_on_connection(m_bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           &TrayIcons::OnWatcherAppeared,
                                           &TrayIcons::OnWatcherVanished, this, nullptr);
}

TrayIcons::~TrayIcons() {
  m_entries.clear();
  for (GCancellable* query : {m_hostQuery, m_itemsQuery}) {
    if (query == nullptr) continue;
    g_cancellable_cancel(query);
    g_object_unref(query);
  }
  if (m_watcherSignals != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_watcherSignals);
  if (m_watch != 0) g_bus_unwatch_name(m_watch);
  if (m_bus != nullptr) g_object_unref(m_bus);
}

bool TrayIcons::Add(Key key, const TrayIconState& state) {
  if (m_entries.count(key) != 0) return false;
  auto& entry = *m_entries.emplace(key, std::make_unique<Entry>()).first->second;
  entry.key = key;
  entry.state = state;
  if (m_bus != nullptr) {
    StatusNotifierItem::Handlers handlers;
    handlers.activate = [this, key](int, int) { Deliver(key, WM_LBUTTONUP); };
    handlers.secondaryActivate = [this, key](int, int) { Deliver(key, WM_MBUTTONDOWN); };
    handlers.contextMenu = [this, key](int x, int y) {
      if (m_window.setPopupAnchor) m_window.setPopupAnchor(x, y);
      Deliver(key, WM_RBUTTONUP);
    };
    handlers.registered = [this] { AskForItems(); };
    handlers.menu.texts = [this] {
      return m_window.trayMenuItems ? m_window.trayMenuItems() : std::vector<std::string>{};
    };
    handlers.menu.chosen = [this](int index) {
      // Copied: the choice may end the program and take the tray with it.
      const auto choose = m_window.chooseTrayMenuItem;
      if (choose) choose(index);
    };
    handlers.registrationFailed = [this, key] {
      log::Warning("tray.register",
                   "the tray watcher (org.kde.StatusNotifierWatcher) did not take the tray icon; "
                   "showing an XEmbed icon instead");
      UseFallback(key);
    };
    try {
      entry.item = std::make_unique<StatusNotifierItem>(m_bus, std::move(handlers));
    } catch (const std::exception& e) {
      log::Error("tray.item",
                 std::string("the tray icon could not be put on the session bus: ") + e.what());
      entry.item.reset();
    } catch (...) {
      entry.item.reset();
    }
  }
  Present(entry, !m_watcherOwner.empty());
  return entry.item != nullptr || entry.fallback != nullptr;
}

bool TrayIcons::Modify(Key key, const TrayIconState& state) {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  it->second->state = state;
  Refresh(*it->second);
  return true;
}

bool TrayIcons::Remove(Key key) {
  return m_entries.erase(key) != 0;
}

const TrayIconState* TrayIcons::Find(Key key) const {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? nullptr : &it->second->state;
}

bool TrayIcons::Shown(Key key) const {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  const Entry& entry = *it->second;
  if (entry.fallback != nullptr && entry.fallback->IsEmbedded()) return true;
  return !m_watcherOwner.empty() && m_hostRegistered && entry.item != nullptr &&
         Listed(*entry.item);
}

// Watchers name an item by the bus name it registered with or by its connection's unique name,
// mostly followed by its object path ("name/path"; GNOME's AppIndicator extension writes
// "name@path" when it lists the unique name).
bool TrayIcons::Listed(const StatusNotifierItem& item) const {
  for (const std::string& listed : m_listed) {
    for (const std::string* name : {&item.busName(), &m_uniqueName}) {
      if (name->empty() || listed.compare(0, name->size(), *name) != 0) continue;
      const std::string rest = listed.substr(name->size());
      if (rest.empty() || rest == StatusNotifierItem::kPath ||
          rest == std::string("@") + StatusNotifierItem::kPath)
        return true;
    }
  }
  return false;
}

StatusNotifierItem* TrayIcons::ItemOf(Key key) {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? nullptr : it->second->item.get();
}

XEmbedIcon* TrayIcons::FallbackOf(Key key) {
  auto it = m_entries.find(key);
  return it == m_entries.end() ? nullptr : it->second->fallback.get();
}

void TrayIcons::Present(Entry& entry, bool useWatcher) {
  if (useWatcher && entry.item != nullptr) {
    entry.fallback.reset();
    Refresh(entry);
    entry.item->Register();
    return;
  }
  if (entry.fallback == nullptr) {
    try {
      entry.fallback =
          std::make_unique<XEmbedIcon>([this, key = entry.key](Msg message, int x, int y) {
            if (message == WM_RBUTTONUP && m_window.setPopupAnchor) m_window.setPopupAnchor(x, y);
            Deliver(key, message);
          });
    } catch (const std::exception& e) {
      log::Error("tray.xembed",
                 std::string("no tray icon could be shown: the XEmbed icon failed: ") + e.what());
      entry.fallback.reset();
    } catch (...) {
      entry.fallback.reset();
    }
  }
  Refresh(entry);
}

void TrayIcons::Refresh(Entry& entry) {
  GdkPixbuf* pixbuf = m_icons.Pixbuf(entry.state.hIcon);
  if (entry.item != nullptr) {
    entry.item->SetTip(entry.state.tip);
    entry.item->SetIcon(pixbuf);
    entry.item->RefreshMenu();
  }
  if (entry.fallback != nullptr) {
    entry.fallback->SetTip(entry.state.tip);
    entry.fallback->SetIcon(pixbuf);
  }
}

void TrayIcons::UseFallback(Key key) {
  auto it = m_entries.find(key);
  if (it == m_entries.end() || it->second->fallback != nullptr) return;
  Present(*it->second, false);
}

void TrayIcons::OnWatcher(const char* owner) {
  const std::string now = owner != nullptr ? owner : "";
  if (now == m_watcherOwner) return;
  m_watcherOwner = now;
  m_hostRegistered = false;
  m_listed.clear();
  if (!m_watcherOwner.empty()) {
    AskForHost();
    AskForItems();
  }
  // A new watcher knows nothing of our items; a vanished one leaves them unseen.
  for (auto& [key, entry] : m_entries) Present(*entry, !m_watcherOwner.empty());
}

void TrayIcons::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar* owner,
                                  gpointer self) {
  static_cast<TrayIcons*>(self)->OnWatcher(owner);
}

void TrayIcons::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<TrayIcons*>(self)->OnWatcher(nullptr);
}

void TrayIcons::AskForHost() {
  AskWatcher("IsStatusNotifierHostRegistered", m_hostQuery, &TrayIcons::OnHostAnswer);
}

void TrayIcons::AskForItems() {
  if (m_watcherOwner.empty()) return;
  AskWatcher("RegisteredStatusNotifierItems", m_itemsQuery, &TrayIcons::OnItemsAnswer);
}

// A newer question replaces the one under way: only the latest answer tells the present.
void TrayIcons::AskWatcher(const char* property, GCancellable*& query, GAsyncReadyCallback done) {
  if (query != nullptr) {
    g_cancellable_cancel(query);
    g_object_unref(query);
  }
  query = g_cancellable_new();
  g_dbus_connection_call(m_bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                         "Get", g_variant_new("(ss)", kWatcherName, property),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, query, done,
                         this);
}

void TrayIcons::OnHostAnswer(GObject* source, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // Cancelled: `self` is gone, or a newer question replaced this one.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* tray = static_cast<TrayIcons*>(self);
  if (reply == nullptr) {
    // A watcher that cannot say has no host we could count on.
    tray->m_hostRegistered = false;
    return;
  }
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(reply, "(v)", &value);
  tray->m_hostRegistered =
      g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
}

void TrayIcons::OnItemsAnswer(GObject* source, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* tray = static_cast<TrayIcons*>(self);
  tray->m_listed.clear();
  // A watcher that cannot say lists nothing we could count on.
  if (reply == nullptr) return;
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(reply, "(v)", &value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    const gchar* name = nullptr;
    while (g_variant_iter_next(&iter, "&s", &name)) tray->m_listed.emplace_back(name);
  }
}

void TrayIcons::OnWatcherSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* signal, GVariant*, gpointer self) {
  auto* tray = static_cast<TrayIcons*>(self);
  if (tray->m_watcherOwner.empty()) return;
  const std::string name = signal;
  if (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered")
    tray->AskForHost();
  if (name == "StatusNotifierItemRegistered" || name == "StatusNotifierItemUnregistered")
    tray->AskForItems();
}

void TrayIcons::Deliver(Key key, Msg mouseMessage) {
  const TrayIconState* state = Find(key);
  if (state == nullptr || !state->hasCallback || !m_window.sendMessage) return;
  const Msg callback = state->callbackMessage;
  // Copy what the call needs: the window's procedure may remove this icon meanwhile.
  const auto send = m_window.sendMessage;
  try {
    send(key.first, callback, static_cast<WParam>(key.second), static_cast<LParam>(mouseMessage));
  } catch (...) {
    // A failing window procedure must not unwind into GLib's dispatch.
  }
}

}  // namespace corvane::linuxdesk
