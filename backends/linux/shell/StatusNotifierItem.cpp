#include "shell/StatusNotifierItem.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <string>

#include "base/Failure.h"
#include "base/Log.h"
#include "icons/IconSizes.h"

namespace corvane::linuxdesk {
namespace {

constexpr const char* kItemPath = StatusNotifierItem::kPath;
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* ItemInterfaceInfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node != nullptr ? node->interfaces[0] : nullptr;
}

std::string NextBusName() {
  static std::atomic<int> serial{0};
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

GVariant* EmptyPixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

}  // namespace

namespace {

GVariant* OnePixmap(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  GByteArray* argb = g_byte_array_sized_new(static_cast<guint>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const guint8* p = pixels + y * stride + x * channels;
      const guint8 px[4] = {alpha ? p[3] : guint8{255}, p[0], p[1], p[2]};
      g_byte_array_append(argb, px, 4);
    }
  }
  GBytes* bytes = g_byte_array_free_to_bytes(argb);
  GVariant* data = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, bytes, TRUE);
  g_bytes_unref(bytes);
  return g_variant_new("(ii@ay)", width, height, data);
}

}  // namespace

// Every size of the picture: the panel picks the one that fits its scale.
GVariant* StatusNotifierItem::PixmapVariant(GdkPixbuf* pixbuf) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  for (GdkPixbuf* size : IconSizes(pixbuf)) {
    if (gdk_pixbuf_get_bits_per_sample(size) == 8 &&
        gdk_pixbuf_get_colorspace(size) == GDK_COLORSPACE_RGB)
      g_variant_builder_add_value(&pixmaps, OnePixmap(size));
  }
  return g_variant_builder_end(&pixmaps);
}

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, Handlers handlers)
    : m_bus(G_DBUS_CONNECTION(g_object_ref(bus))),
      m_handlers(std::move(handlers)),
      m_busName(NextBusName()),
      m_cancellable(g_cancellable_new()) {
  static const GDBusInterfaceVTable vtable = {
      &StatusNotifierItem::OnMethodCall, &StatusNotifierItem::OnGetProperty, nullptr, {}};
  GDBusInterfaceInfo* info = ItemInterfaceInfo();
  if (info != nullptr)
    m_objectId =
        g_dbus_connection_register_object(m_bus, kItemPath, info, &vtable, this, nullptr, nullptr);
  if (m_objectId == 0) {
    g_object_unref(m_cancellable);
    g_object_unref(m_bus);
    throw Failure("cannot export the tray item");
  }
  // Before the name is asked for, so that a panel that reads the item finds its menu.
  try {
    m_menu = std::make_unique<DBusMenu>(m_bus, kMenuPath, m_handlers.menu);
  } catch (const std::exception& e) {
    log::Warning("tray.menu", std::string("the tray icon has no menu for panels: ") + e.what());
  }
  // The name request goes out before any registration on the same connection, and the bus
  // handles one connection's messages in order, so the watcher always finds the name owned.
  m_nameId =
      g_bus_own_name_on_connection(m_bus, m_busName.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                   nullptr, nullptr, nullptr, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  if (m_signalTimer != 0) g_source_remove(m_signalTimer);
  g_cancellable_cancel(m_cancellable);
  g_object_unref(m_cancellable);
  m_menu.reset();
  g_dbus_connection_unregister_object(m_bus, m_objectId);
  g_bus_unown_name(m_nameId);
  g_dbus_connection_flush(m_bus, nullptr, nullptr, nullptr);
  if (m_icon != nullptr) g_object_unref(m_icon);
  for (auto& [pixbuf, pixmaps] : m_pixmaps) {
    g_variant_unref(pixmaps);
    g_object_unref(pixbuf);
  }
  g_object_unref(m_bus);
}

void StatusNotifierItem::Register() {
  g_cancellable_cancel(m_cancellable);
  g_object_unref(m_cancellable);
  m_cancellable = g_cancellable_new();
  m_registered = false;
  g_dbus_connection_call(m_bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
                         g_variant_new("(s)", m_busName.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, m_cancellable,
                         &StatusNotifierItem::OnRegistered, this);
}

void StatusNotifierItem::OnRegistered(GObject* source, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // Cancelled: the item is gone, `self` with it, or a newer registration replaced this one.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* item = static_cast<StatusNotifierItem*>(self);
  if (reply != nullptr) {
    item->m_registered = true;
    if (item->m_handlers.registered) item->m_handlers.registered();
    return;
  }
  if (item->m_handlers.registrationFailed) item->m_handlers.registrationFailed();
}

void StatusNotifierItem::SetTip(const std::string& utf8) {
  if (utf8 == m_tip) return;
  m_tip = utf8;
  Changed(kTitle | kToolTip);
}

void StatusNotifierItem::SetIcon(GdkPixbuf* pixbuf) {
  if (pixbuf == m_icon) return;
  if (pixbuf != nullptr) g_object_ref(pixbuf);
  if (m_icon != nullptr) g_object_unref(m_icon);
  m_icon = pixbuf;
  Changed(kIcon);
}

void StatusNotifierItem::RefreshMenu() {
  if (m_menu != nullptr) m_menu->Refresh();
}

int StatusNotifierItem::SignalsSent(const std::string& name) const {
  auto it = m_signalsSent.find(name);
  return it == m_signalsSent.end() ? 0 : it->second;
}

// The first change after a quiet gap goes out at once; later ones wait for the gap to end and
// go out together. The properties always answer with the latest values, so the last change is
// what the panel reads after the last signal.
void StatusNotifierItem::Changed(unsigned changes) {
  m_pending |= changes;
  if (m_signalTimer != 0) return;
  const gint64 gap = std::chrono::microseconds(kSignalGap).count();
  const gint64 since = g_get_monotonic_time() - m_lastSignal;
  if (m_lastSignal == 0 || since >= gap) {
    EmitPending();
    return;
  }
  const auto wait = static_cast<guint>((gap - since + 999) / 1000);
  m_signalTimer = g_timeout_add(wait, &StatusNotifierItem::OnSignalGapOver, this);
}

gboolean StatusNotifierItem::OnSignalGapOver(gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  item->m_signalTimer = 0;
  item->EmitPending();
  return G_SOURCE_REMOVE;
}

void StatusNotifierItem::EmitPending() {
  if (m_pending == 0) return;
  if (m_pending & kTitle) Emit("NewTitle");
  if (m_pending & kToolTip) Emit("NewToolTip");
  if (m_pending & kIcon) Emit("NewIcon");
  m_pending = 0;
  m_lastSignal = g_get_monotonic_time();
}

void StatusNotifierItem::Emit(const char* signal) {
  ++m_signalsSent[signal];
  g_dbus_connection_emit_signal(m_bus, nullptr, kItemPath, kItemInterface, signal, nullptr,
                                nullptr);
}

GVariant* StatusNotifierItem::Pixmaps(GdkPixbuf* pixbuf) {
  if (pixbuf == nullptr) return EmptyPixmaps();
  auto it = m_pixmaps.find(pixbuf);
  if (it == m_pixmaps.end())
    it = m_pixmaps
             .emplace(GDK_PIXBUF(g_object_ref(pixbuf)), g_variant_ref_sink(PixmapVariant(pixbuf)))
             .first;
  return g_variant_ref(it->second);
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* method, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = method;
  gint32 x = 0, y = 0;
  if (name != "Scroll") g_variant_get(parameters, "(ii)", &x, &y);
  // Answer first: the window may open a modal menu before the handler returns, and the
  // panel must not wait for that. The handler may also remove this very item.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  std::function<void(int, int)> handler;
  if (name == "Activate") handler = item->m_handlers.activate;
  if (name == "SecondaryActivate") handler = item->m_handlers.secondaryActivate;
  if (name == "ContextMenu") handler = item->m_handlers.contextMenu;
  if (handler) handler(x, y);
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const gchar*, const gchar*,
                                            const gchar*, const gchar* property, GError**,
                                            gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("Communications");
  if (name == "Id") return g_variant_new_string("corvane");
  if (name == "Title") return g_variant_new_string(item->m_tip.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return item->Pixmaps(item->m_icon);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return EmptyPixmaps();
  if (name == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", EmptyPixmaps(), item->m_tip.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(item->m_menu != nullptr ? kMenuPath : "/");
  // Only the application icon has a theme name; the gray and blank pictures are pixmaps only,
  // which a panel shows when the name is empty.
  if (name == "IconName") return g_variant_new_string(IconThemeName(item->m_icon).c_str());
  return g_variant_new_string("");  // the other icon names: pixmaps only
}

}  // namespace corvane::linuxdesk
