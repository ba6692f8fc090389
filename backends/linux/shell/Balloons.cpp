#include "shell/Balloons.h"

#include <cstring>
#include <string>

#include "base/Log.h"
#include "session/ApplicationId.h"

namespace corvane::linuxdesk {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

GVariant* ImageData(GdkPixbuf* pixbuf) {
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const gsize length = gdk_pixbuf_get_byte_length(pixbuf);
  GVariant* data =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, gdk_pixbuf_read_pixels(pixbuf), length, 1);
  return g_variant_new("(iiibii@ay)", gdk_pixbuf_get_width(pixbuf), height, stride,
                       gdk_pixbuf_get_has_alpha(pixbuf), gdk_pixbuf_get_bits_per_sample(pixbuf),
                       channels, data);
}

// Only the error's D-Bus name: the message of some servers repeats what they were sent.
void LogRefused(GError* error) {
  g_autofree gchar* name = g_dbus_error_get_remote_error(error);
  log::Error("tray.balloon",
             std::string("a balloon was not shown: the desktop's notification server (") + kName +
                 ") answered " + (name ? name : "no known error") +
                 "; is a notification daemon running in this session?");
}

bool IsCancelled(GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

Balloons::Balloons(GDBusConnection* bus)
    : m_bus(G_DBUS_CONNECTION(g_object_ref(bus))), m_cancellable(g_cancellable_new()) {}

Balloons::~Balloons() {
  g_cancellable_cancel(m_cancellable);
  g_object_unref(m_cancellable);
  if (m_pending) Release(*m_pending);
  g_object_unref(m_bus);
}

void Balloons::Release(Balloon& balloon) {
  if (balloon.icon != nullptr) g_object_unref(balloon.icon);
  balloon.icon = nullptr;
}

void Balloons::Show(const std::string& title, const std::string& text, std::int32_t timeoutMs,
                    GdkPixbuf* icon) {
  if (m_pending) Release(*m_pending);
  m_pending = Balloon{title, text, timeoutMs < 0 ? -1 : timeoutMs,
                      icon != nullptr ? GDK_PIXBUF(g_object_ref(icon)) : nullptr};
  Pump();
}

void Balloons::Close() {
  if (m_pending) Release(*m_pending);
  m_pending.reset();
  if (m_lastId == 0) return;
  g_dbus_connection_call(m_bus, kName, kPath, kName, "CloseNotification",
                         g_variant_new("(u)", m_lastId), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, nullptr, nullptr);
}

void Balloons::Pump() {
  if (m_busy) return;
  if (!m_capabilitiesKnown) {
    m_busy = true;
    g_dbus_connection_call(m_bus, kName, kPath, kName, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable,
                           &Balloons::OnCapabilities, this);
    return;
  }
  if (!m_pending) return;
  Balloon balloon = std::move(*m_pending);
  m_pending.reset();
  // A server that reads markup in the body would take "<" or "&" in a page's text as tags.
  gchar* body = m_bodyMarkup ? g_markup_escape_text(balloon.text.c_str(), -1)
                             : g_strdup(balloon.text.c_str());
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (balloon.icon != nullptr)
    g_variant_builder_add(&hints, "{sv}", "image-data", ImageData(balloon.icon));
  // The installed desktop entry's name, so that the desktop groups and attributes balloons.
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kApplicationId));
  GVariant* args = g_variant_new("(susssasa{sv}i)", "Corvane", m_lastId, "", balloon.title.c_str(),
                                 body, nullptr, &hints, balloon.timeoutMs);
  g_free(body);
  Release(balloon);
  m_busy = true;
  g_dbus_connection_call(m_bus, kName, kPath, kName, "Notify", args, G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, 5000, m_cancellable, &Balloons::OnNotified, this);
}

void Balloons::OnCapabilities(GObject* source, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr && IsCancelled(error)) return;
  auto* balloons = static_cast<Balloons*>(self);
  if (reply != nullptr) {
    g_autoptr(GVariantIter) iter = nullptr;
    const gchar* capability = nullptr;
    g_variant_get(reply, "(as)", &iter);
    while (g_variant_iter_next(iter, "&s", &capability))
      if (std::strcmp(capability, "body-markup") == 0) balloons->m_bodyMarkup = true;
    balloons->m_capabilitiesKnown = true;
  } else {
    // No server yet: ask again with the next balloon, the server may be started by then.
    LogRefused(error);
    if (balloons->m_pending) Release(*balloons->m_pending);
    balloons->m_pending.reset();
  }
  balloons->m_busy = false;
  balloons->Pump();
}

void Balloons::OnNotified(GObject* source, GAsyncResult* result, gpointer self) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr && IsCancelled(error)) return;
  auto* balloons = static_cast<Balloons*>(self);
  if (reply != nullptr)
    g_variant_get(reply, "(u)", &balloons->m_lastId);
  else
    LogRefused(error);
  balloons->m_busy = false;
  balloons->Pump();
}

}  // namespace corvane::linuxdesk
