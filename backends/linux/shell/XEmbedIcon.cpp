#include "shell/XEmbedIcon.h"

// The tray client speaks the System Tray and XEmbed protocols itself, on an X connection of its
// own. GTK's own client (GtkStatusIcon) puts the icon in a GdkWindow that the tray maps, so GDK
// sees a map it never asked for and trips its update-freeze accounting; a window GDK never hears
// of cannot. A separate connection also keeps the event masks we select on the root and on the
// tray's window apart from the ones GDK selects there, and the tray's errors apart from GDK's.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>

#include "base/Failure.h"
#include "base/Log.h"
#include "session/XConnection.h"

namespace corvane::linuxdesk {
namespace {

constexpr long kRequestDock = 0;     // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kEmbeddedNotify = 0;  // XEMBED_EMBEDDED_NOTIFY
constexpr long kXEmbedMapped = 1;    // XEMBED_MAPPED in _XEMBED_INFO's flags
constexpr int kMinimumSize = 16;     // what the tray is asked for before it lays the icon out
constexpr guint kTipDelayMs = 500;

// Collects the errors of one connection while it lives. The tray is another client's window
// and may be gone between any two requests; that is the usual way for it to leave, not a fault.
// The handler is process-wide, so errors of other connections go on to the one it replaced.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : m_display(display), m_outer(s_current) {
    XSync(m_display, False);
    s_current = this;
    m_previous = XSetErrorHandler(&ErrorTrap::Handle);
  }
  ~ErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
    s_current = m_outer;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool Failed() {
    XSync(m_display, False);
    return m_failed;
  }

 private:
  static int Handle(Display* display, XErrorEvent* error) {
    for (ErrorTrap* trap = s_current; trap != nullptr; trap = trap->m_outer) {
      if (trap->m_display == display) {
        trap->m_failed = true;
        return 0;
      }
    }
    // Another connection's error goes to the handler that was there before the outermost trap.
    ErrorTrap* outermost = s_current;
    while (outermost != nullptr && outermost->m_outer != nullptr) outermost = outermost->m_outer;
    XErrorHandler previous = outermost != nullptr ? outermost->m_previous : nullptr;
    return previous != nullptr ? previous(display, error) : 0;
  }

  static inline ErrorTrap* s_current = nullptr;
  Display* m_display;
  ErrorTrap* m_outer;
  XErrorHandler m_previous = nullptr;
  bool m_failed = false;
};

GdkPixbuf* BlankPixbuf() {
  GdkPixbuf* blank = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(blank, 0);
  return blank;
}

struct Pending {
  Msg message;
  int x, y;
};

XEmbedIcon::Clicks DesktopClicks() {
  gint timeMs = 400, distance = 5;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-double-click-time", &timeMs, "gtk-double-click-distance", &distance,
                 nullptr);
  return XEmbedIcon::Clicks(static_cast<unsigned>(std::max(timeMs, 0)), distance);
}

}  // namespace

struct XEmbedIcon::Impl {
  explicit Impl(MouseHandler handler) : mouse(std::move(handler)), clicks(DesktopClicks()) {}
  ~Impl();

  void Dock();
  void Undock();
  void CreateIcon(Window owner);
  void OnEvent(XEvent& event);
  void Paint();
  void Post(Msg message, int x, int y);
  static gboolean DeliverOne(gpointer self);
  void ArmTip();
  void ShowTip();
  void HideTip();

  MouseHandler mouse;
  Clicks clicks;
  std::unique_ptr<XConnection> x;
  Display* display = nullptr;
  Window root = None;
  Atom selection = None, opcode = None, manager = None, xembed = None, xembedInfo = None,
       trayVisual = None, netWmName = None, utf8String = None;

  Window tray = None;  // the manager the icon was offered to
  Window icon = None;
  Visual* visual = nullptr;
  Colormap colormap = None;
  bool argb = false;
  int width = kMinimumSize, height = kMinimumSize;
  bool embedded = false;

  GdkPixbuf* pixbuf = nullptr;
  std::string tip;
  GtkWidget* tipWindow = nullptr;
  GtkWidget* tipLabel = nullptr;
  guint tipTimer = 0;

  std::deque<Pending> pending;
  guint deliverIdle = 0;
};

XEmbedIcon::Impl::~Impl() {
  if (deliverIdle != 0) g_source_remove(deliverIdle);
  if (tipTimer != 0) g_source_remove(tipTimer);
  if (tipWindow != nullptr) gtk_widget_destroy(tipWindow);
  tipWindow = nullptr;
  Undock();
  if (pixbuf != nullptr) g_object_unref(pixbuf);
}

void XEmbedIcon::Impl::Dock() {
  if (icon != None) return;
  Window owner = None;
  {
    ErrorTrap trap(display);
    owner = XGetSelectionOwner(display, selection);
    if (owner == None) return;
    // Its DestroyNotify says the tray went away. It may be gone already.
    XSelectInput(display, owner, StructureNotifyMask);
    if (trap.Failed()) return;
  }
  CreateIcon(owner);
  XClientMessageEvent dock{};
  dock.type = ClientMessage;
  dock.window = owner;
  dock.message_type = opcode;
  dock.format = 32;
  dock.data.l[0] = CurrentTime;
  dock.data.l[1] = kRequestDock;
  dock.data.l[2] = static_cast<long>(icon);
  ErrorTrap trap(display);
  XSendEvent(display, owner, False, NoEventMask, reinterpret_cast<XEvent*>(&dock));
  if (trap.Failed()) {
    // Gone meanwhile; its successor announces itself with MANAGER.
    Undock();
    return;
  }
  log::Once(log::Level::Info, "tray.xembed.dock", "the tray icon was offered to an XEmbed tray");
}

void XEmbedIcon::Impl::CreateIcon(Window owner) {
  tray = owner;
  visual = DefaultVisual(display, DefaultScreen(display));
  int depth = DefaultDepth(display, DefaultScreen(display));
  argb = false;
  {
    // The tray names the visual it wants its icons in; 32 bits deep means it blends our alpha.
    ErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, owner, trayVisual, 0, 1, False, XA_VISUALID, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && type == XA_VISUALID && format == 32 && count == 1) {
      XVisualInfo wanted{};
      wanted.visualid = static_cast<VisualID>(reinterpret_cast<unsigned long*>(data)[0]);
      wanted.screen = DefaultScreen(display);
      int found = 0;
      XVisualInfo* info = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &found);
      if (info != nullptr && found > 0) {
        visual = info[0].visual;
        depth = info[0].depth;
        argb = depth == 32;
      }
      if (info != nullptr) XFree(info);
    }
    if (data != nullptr) XFree(data);
  }

  XSetWindowAttributes attributes{};
  unsigned long mask = CWEventMask;
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          EnterWindowMask | LeaveWindowMask;
  if (visual != DefaultVisual(display, DefaultScreen(display))) {
    colormap = XCreateColormap(display, root, visual, AllocNone);
    attributes.colormap = colormap;
    attributes.background_pixel = 0;  // transparent in an ARGB visual
    attributes.border_pixel = 0;
    mask |= CWColormap | CWBackPixel | CWBorderPixel;
  } else {
    // The tray's own background shows through where the picture is transparent.
    attributes.background_pixmap = ParentRelative;
    mask |= CWBackPixmap;
  }
  width = height = kMinimumSize;
  icon = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask,
                       &attributes);

  const long info[2] = {0, kXEmbedMapped};  // protocol version 0; map it once embedded
  XChangeProperty(display, icon, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = PMinSize | PBaseSize;
  hints->min_width = hints->base_width = kMinimumSize;
  hints->min_height = hints->base_height = kMinimumSize;
  XSetWMNormalHints(display, icon, hints);
  XFree(hints);
  XClassHint* classHint = XAllocClassHint();
  classHint->res_name = const_cast<char*>("corvane");
  classHint->res_class = const_cast<char*>("Corvane");
  XSetClassHint(display, icon, classHint);
  XFree(classHint);
  static const char kName[] = "Corvane";
  XStoreName(display, icon, kName);
  XChangeProperty(display, icon, netWmName, utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(kName), sizeof kName - 1);
}

void XEmbedIcon::Impl::Undock() {
  HideTip();
  embedded = false;
  tray = None;
  if (display == nullptr) return;
  // The tray may have taken the window down with it already.
  ErrorTrap trap(display);
  if (icon != None) {
    XDestroyWindow(display, icon);
    icon = None;
  }
  if (colormap != None) {
    XFreeColormap(display, colormap);
    colormap = None;
  }
}

void XEmbedIcon::Impl::OnEvent(XEvent& event) {
  switch (event.type) {
    case ClientMessage: {
      const XClientMessageEvent& message = event.xclient;
      if (message.window == root && message.message_type == manager &&
          static_cast<Atom>(message.data.l[1]) == selection) {
        // A tray took the selection, first or in place of another.
        if (static_cast<Window>(message.data.l[2]) != tray) {
          Undock();
          Dock();
        }
      } else if (message.window == icon && icon != None && message.message_type == xembed &&
                 message.data.l[1] == kEmbeddedNotify) {
        embedded = true;
      }
      break;
    }
    case DestroyNotify:
      if (event.xdestroywindow.window == icon && icon != None) {
        // A tray that kept no save set took the icon down with it when it went.
        const Window old = tray;
        icon = None;
        Undock();
        if (XGetSelectionOwner(display, selection) != old) Dock();
      } else if (event.xdestroywindow.window == tray && tray != None) {
        Undock();
        Dock();  // a successor may own the selection already
      }
      break;
    case ReparentNotify:
      if (event.xreparent.window != icon || icon == None) break;
      if (event.xreparent.parent != root) {
        embedded = true;
      } else if (embedded) {
        // Let go: the tray is ending (its save set hands us back to the root) or dropped us.
        // Offer the icon again only to a different tray, or the two would go round forever.
        const Window old = tray;
        Undock();
        if (XGetSelectionOwner(display, selection) != old) Dock();
      }
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == icon && icon != None) {
        width = event.xconfigure.width;
        height = event.xconfigure.height;
        Paint();
      }
      break;
    case Expose:
      if (event.xexpose.window == icon && event.xexpose.count == 0) Paint();
      break;
    case EnterNotify:
      if (event.xcrossing.window == icon && event.xcrossing.mode == NotifyNormal) ArmTip();
      break;
    case LeaveNotify:
      if (event.xcrossing.window == icon) HideTip();
      break;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      if (button.window != icon) break;
      HideTip();
      const int b = static_cast<int>(button.button);
      const int count = event.type == ButtonRelease
                            ? 0
                            : clicks.Press(b, static_cast<std::uint32_t>(button.time),
                                           button.x_root, button.y_root);
      const Msg msg = ButtonMessage(b, count);
      if (msg != 0) Post(msg, button.x_root, button.y_root);
      break;
    }
    default:
      break;
  }
}

void XEmbedIcon::Impl::Paint() {
  if (icon == None || width <= 0 || height <= 0) return;
  if (!argb) XClearWindow(display, icon);
  cairo_surface_t* surface = cairo_xlib_surface_create(display, icon, visual, width, height);
  cairo_t* cr = cairo_create(surface);
  if (argb) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (pixbuf != nullptr) {
    const int pw = gdk_pixbuf_get_width(pixbuf), ph = gdk_pixbuf_get_height(pixbuf);
    if (pw > 0 && ph > 0) {
      // As large as fits, kept square, in the middle of what the tray gave.
      const double scale =
          std::min(static_cast<double>(width) / pw, static_cast<double>(height) / ph);
      cairo_translate(cr, (width - pw * scale) / 2, (height - ph * scale) / 2);
      cairo_scale(cr, scale, scale);
      // An image surface of our own rather than gdk_cairo_set_source_pixbuf: the similar image
      // that one makes on an X surface leaves cairo's shared-memory bookkeeping behind when
      // the X connection closes.
      cairo_surface_t* image = gdk_cairo_surface_create_from_pixbuf(pixbuf, 1, nullptr);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
      cairo_surface_destroy(image);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  XFlush(display);
}

// The handler runs from an idle, not from inside the X connection's dispatch: it may remove
// this icon, and the connection with it, while that dispatch would go on reading.
void XEmbedIcon::Impl::Post(Msg message, int px, int py) {
  pending.push_back({message, px, py});
  if (deliverIdle == 0) deliverIdle = g_idle_add(&Impl::DeliverOne, this);
}

gboolean XEmbedIcon::Impl::DeliverOne(gpointer data) {
  auto* self = static_cast<Impl*>(data);
  const Pending next = self->pending.front();
  self->pending.pop_front();
  const bool more = !self->pending.empty();
  if (!more) self->deliverIdle = 0;
  // Nothing of `self` is touched after the call: it may be gone, its idle removed with it.
  const MouseHandler handler = self->mouse;
  if (handler) handler(next.message, next.x, next.y);
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void XEmbedIcon::Impl::ArmTip() {
  if (tip.empty() || tipTimer != 0) return;
  tipTimer = g_timeout_add(
      kTipDelayMs,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<Impl*>(data);
        self->tipTimer = 0;
        self->ShowTip();
        return G_SOURCE_REMOVE;
      },
      this);
}

void XEmbedIcon::Impl::ShowTip() {
  int ix = 0, iy = 0;
  Window child = None;
  if (tip.empty() || icon == None || !embedded ||
      !XTranslateCoordinates(display, icon, root, 0, 0, &ix, &iy, &child))
    return;
  if (tipWindow == nullptr) {
    tipWindow = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(tipWindow), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_style_context_add_class(gtk_widget_get_style_context(tipWindow), GTK_STYLE_CLASS_TOOLTIP);
    gtk_container_set_border_width(GTK_CONTAINER(tipWindow), 4);
    tipLabel = gtk_label_new(nullptr);
    gtk_container_add(GTK_CONTAINER(tipWindow), tipLabel);
    gtk_widget_show(tipLabel);
  }
  gtk_label_set_text(GTK_LABEL(tipLabel), tip.c_str());
  // The title names the popup to whoever looks at the screen's windows (tests among them).
  gtk_window_set_title(GTK_WINDOW(tipWindow), tip.c_str());
  gtk_window_resize(GTK_WINDOW(tipWindow), 1, 1);
  GtkRequisition size{};
  gtk_widget_get_preferred_size(tipWindow, nullptr, &size);
  GdkRectangle area{0, 0, 0, 0};
  GdkDisplay* gdkDisplay = gtk_widget_get_display(tipWindow);
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(gdkDisplay, ix, iy))
    gdk_monitor_get_geometry(monitor, &area);
  // Below the icon where it fits (a tray at the top), above it otherwise.
  int ty = iy + height + 2;
  if (area.height > 0 && ty + size.height > area.y + area.height) ty = iy - size.height - 2;
  int tx = ix + width / 2 - size.width / 2;
  if (area.width > 0)
    tx = std::clamp(tx, area.x, std::max(area.x, area.x + area.width - size.width));
  gtk_window_move(GTK_WINDOW(tipWindow), tx, ty);
  gtk_widget_show(tipWindow);
}

void XEmbedIcon::Impl::HideTip() {
  if (tipTimer != 0) {
    g_source_remove(tipTimer);
    tipTimer = 0;
  }
  if (tipWindow != nullptr) gtk_widget_hide(tipWindow);
}

int XEmbedIcon::Clicks::Press(int button, std::uint32_t time, int x, int y) {
  const bool pair = m_armed && button == m_button &&
                    static_cast<std::uint32_t>(time - m_time) <= m_timeMs &&
                    std::abs(x - m_x) <= m_distance && std::abs(y - m_y) <= m_distance;
  if (pair) {
    m_armed = false;
    return 2;
  }
  m_armed = true;
  m_button = button;
  m_time = time;
  m_x = x;
  m_y = y;
  return 1;
}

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

XEmbedIcon::XEmbedIcon(MouseHandler mouse) : m_impl(std::make_unique<Impl>(std::move(mouse))) {
  Impl& d = *m_impl;
  d.x = std::make_unique<XConnection>();
  d.display = d.x->display();
  if (d.display == nullptr) throw Failure("no X display for a tray icon");
  const int screen = DefaultScreen(d.display);
  d.root = RootWindow(d.display, screen);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  d.selection = XInternAtom(d.display, selection.c_str(), False);
  d.opcode = XInternAtom(d.display, "_NET_SYSTEM_TRAY_OPCODE", False);
  d.manager = XInternAtom(d.display, "MANAGER", False);
  d.xembed = XInternAtom(d.display, "_XEMBED", False);
  d.xembedInfo = XInternAtom(d.display, "_XEMBED_INFO", False);
  d.trayVisual = XInternAtom(d.display, "_NET_SYSTEM_TRAY_VISUAL", False);
  d.netWmName = XInternAtom(d.display, "_NET_WM_NAME", False);
  d.utf8String = XInternAtom(d.display, "UTF8_STRING", False);
  d.pixbuf = BlankPixbuf();
  // A tray that starts later announces itself with a MANAGER message to the root window.
  XSelectInput(d.display, d.root, StructureNotifyMask);
  d.x->Watch([impl = m_impl.get()](XEvent& event) { impl->OnEvent(event); });
  d.Dock();
  XFlush(d.display);
}

XEmbedIcon::~XEmbedIcon() = default;

void XEmbedIcon::SetTip(const std::string& utf8) {
  Impl& d = *m_impl;
  if (d.tip == utf8) return;
  d.tip = utf8;
  if (d.tipWindow != nullptr && gtk_widget_get_visible(d.tipWindow)) {
    if (d.tip.empty())
      d.HideTip();
    else
      d.ShowTip();
  }
}

void XEmbedIcon::SetIcon(GdkPixbuf* pixbuf) {
  Impl& d = *m_impl;
  GdkPixbuf* next = pixbuf != nullptr ? GDK_PIXBUF(g_object_ref(pixbuf)) : BlankPixbuf();
  if (d.pixbuf != nullptr) g_object_unref(d.pixbuf);
  d.pixbuf = next;
  d.Paint();
}

bool XEmbedIcon::IsEmbedded() const {
  return m_impl->embedded && m_impl->icon != None;
}

bool XEmbedIcon::Geometry(int& x, int& y, int& width, int& height) const {
  const Impl& d = *m_impl;
  if (!IsEmbedded()) return false;
  int rx = 0, ry = 0;
  Window child = None;
  // Asked now rather than taken from the last ConfigureNotify, which may still be queued.
  Window top = None;
  int wx = 0, wy = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  ErrorTrap trap(d.display);
  if (!XTranslateCoordinates(d.display, d.icon, d.root, 0, 0, &rx, &ry, &child) ||
      !XGetGeometry(d.display, d.icon, &top, &wx, &wy, &w, &h, &border, &depth) || trap.Failed())
    return false;
  x = rx;
  y = ry;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace corvane::linuxdesk
