#include "desk/XEmbedIcon.h"

// GtkStatusIcon is deprecated in GTK 3 but remains the XEmbed tray client it ships; the
// StatusNotifierItem path is the one preferred whenever a watcher exists.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gtk/gtk.h>

#include "base/Failure.h"

namespace corvane::linuxdesk {
namespace {

gboolean OnButton(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* mouse = static_cast<XEmbedIcon::MouseHandler*>(data);
  int clicks = 0;
  if (event->type == GDK_BUTTON_PRESS) clicks = 1;
  if (event->type == GDK_2BUTTON_PRESS) clicks = 2;
  if (event->type == GDK_BUTTON_RELEASE) clicks = 0;
  if (event->type == GDK_3BUTTON_PRESS) return FALSE;
  const Msg message = XEmbedIcon::ButtonMessage(static_cast<int>(event->button), clicks);
  // Copy the handler: it may remove this icon, and the handler with it.
  if (message != 0 && *mouse) {
    const auto handler = *mouse;
    handler(message, static_cast<int>(event->x_root), static_cast<int>(event->y_root));
  }
  return FALSE;
}

GdkPixbuf* BlankPixbuf() {
  GdkPixbuf* blank = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(blank, 0);
  return blank;
}

}  // namespace

Msg XEmbedIcon::ButtonMessage(int button, int clicks) {
  // WM_LBUTTONDOWN 513, UP 514, DBLCLK 515; right 516..518; middle 519..521.
  int base = 0;
  if (button == 1) base = 513;
  if (button == 3) base = 516;
  if (button == 2) base = 519;
  if (base == 0) return 0;
  if (clicks == 1) return base;
  if (clicks == 0) return base + 1;
  if (clicks == 2) return base + 2;
  return 0;
}

XEmbedIcon::XEmbedIcon(MouseHandler mouse) : m_mouse(std::move(mouse)) {
  if (gdk_display_get_default() == nullptr) throw Failure("no display for a tray icon");
  GdkPixbuf* blank = BlankPixbuf();
  m_icon = gtk_status_icon_new_from_pixbuf(blank);
  g_object_unref(blank);
  gtk_status_icon_set_title(m_icon, "Corvane");
  gtk_status_icon_set_name(m_icon, "corvane");
  g_signal_connect(m_icon, "button-press-event", G_CALLBACK(OnButton), &m_mouse);
  g_signal_connect(m_icon, "button-release-event", G_CALLBACK(OnButton), &m_mouse);
  gtk_status_icon_set_visible(m_icon, TRUE);
}

XEmbedIcon::~XEmbedIcon() {
  g_signal_handlers_disconnect_by_data(m_icon, &m_mouse);
  gtk_status_icon_set_visible(m_icon, FALSE);
  g_object_unref(m_icon);
}

void XEmbedIcon::SetTip(const std::string& utf8) {
  gtk_status_icon_set_tooltip_text(m_icon, utf8.c_str());
}

void XEmbedIcon::SetIcon(GdkPixbuf* pixbuf) {
  if (pixbuf != nullptr) {
    gtk_status_icon_set_from_pixbuf(m_icon, pixbuf);
    return;
  }
  GdkPixbuf* blank = BlankPixbuf();
  gtk_status_icon_set_from_pixbuf(m_icon, blank);
  g_object_unref(blank);
}

bool XEmbedIcon::IsEmbedded() const {
  return gtk_status_icon_is_embedded(m_icon);
}

bool XEmbedIcon::Geometry(int& x, int& y, int& width, int& height) const {
  GdkRectangle area{};
  if (!gtk_status_icon_get_geometry(m_icon, nullptr, &area, nullptr)) return false;
  x = area.x;
  y = area.y;
  width = area.width;
  height = area.height;
  return true;
}

}  // namespace corvane::linuxdesk
