#include "support/DesktopTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cstdlib>

#include "app/ClientDesign.h"

namespace corvane::linuxwin::test {
namespace {

Display* X() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}
Atom AtomOf(const char* name) {
  return XInternAtom(X(), name, False);
}

std::vector<unsigned long> Property(unsigned long window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  if (XGetWindowProperty(X(), window, AtomOf(name), 0, 1 << 16, False, type, &actual, &format,
                         &items, &after, &data) == Success &&
      data != nullptr && format == 32) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    values.assign(longs, longs + items);
  }
  if (data != nullptr) XFree(data);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return values;
}

}  // namespace

bool StartGtk() {
  static const bool started = [] {
    if (std::getenv("DISPLAY") == nullptr) return false;
    gdk_set_allowed_backends("x11");
    NameProgram();
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return started;
}

bool WindowManagerRuns() {
  Window root = DefaultRootWindow(X());
  auto check = Property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !check.empty() && check[0] != 0;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 end = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
  bool timedOut = false;
  const guint wake = g_timeout_add(
      static_cast<guint>(timeoutMs),
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  // A short tick keeps the loop polling conditions that no event announces.
  const guint tick = g_timeout_add(
      10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && !timedOut && g_get_monotonic_time() < end)
    g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(wake);
  g_source_remove(tick);
  return done();
}

void Pump(int ms) {
  WaitUntil([] { return false; }, ms);
}

MemoryIcons::MemoryIcons() {
  const std::pair<std::u16string, guint32> pictures[] = {
      {u"1", 0x2060c0ff}, {u"ICO_GRAY", 0x808080ff}, {u"ICO_TRANSPARENT", 0x00000000}};
  std::int32_t handle = 0x100;
  for (const auto& [name, colour] : pictures) {
    GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    gdk_pixbuf_fill(image, colour);
    m_handles[name] = handle;
    m_images[handle] = image;
    ++handle;
  }
}

MemoryIcons::~MemoryIcons() {
  for (auto& [handle, image] : m_images) g_object_unref(image);
}

IconPicture MemoryIcons::Load(std::u16string_view name) {
  auto it = m_handles.find(std::u16string(name));
  if (it == m_handles.end()) throw Failure("no such icon");
  return IconPicture{it->second};
}

GdkPixbuf* MemoryIcons::Pixbuf(std::int32_t handle) {
  auto it = m_images.find(handle);
  return it == m_images.end() ? nullptr : it->second;
}

void RecordedEvents::Form_Resize() {
  ++resizes;
  if (onResize) onResize();
}
void RecordedEvents::Form_Unload(bool& cancel) {
  log.push_back("Unload");
  if (onUnload) onUnload(cancel);
}
void RecordedEvents::c_timeout_Timer() {
  ++timeouts;
  if (onTimeout) onTimeout();
}
void RecordedEvents::c_flashTaskBar_Timer() {
  ++flashes;
  if (onFlash) onFlash();
}
void RecordedEvents::subMenuSys_Click(std::int16_t index) {
  log.push_back("Click " + std::to_string(index));
  if (onMenuClick) onMenuClick(index);
}
void RecordedEvents::wb_BeforeNavigate2(const std::u16string& url, bool& cancel) {
  navigations.push_back(url);
  if (onBeforeNavigate) onBeforeNavigate(url, cancel);
}

void DesktopTest::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  ASSERT_TRUE(StartGtk()) << "cannot open the display " << std::getenv("DISPLAY");
  icons = std::make_unique<MemoryIcons>();
  backend = std::make_unique<WindowBackend>(
      *icons, StartInfo{"", "/opt/corvane", "en_US.UTF-8", "en_US.UTF-8"});
  backend->relay.Attach(&events);
}

void DesktopTest::TearDown() {
  if (!backend) return;
  backend->relay.Attach(nullptr);
  backend.reset();
  Pump(50);  // let the destroyed window's last events go
}

void DesktopTest::ShowWindow() {
  backend->Realize();
  backend->ShowNormal();
  ASSERT_TRUE(WaitUntil([&] { return XView::Viewable(Xid()); })) << "window never mapped";
  if (WindowManagerRuns()) {
    ASSERT_TRUE(WaitUntil([&] { return XView::Extents(Xid()).has_value(); }))
        << "the window manager never framed the window";
  }
  Pump(100);
}

bool DesktopTest::NeedsWindowManager() {
  return WindowManagerRuns();
}

unsigned long XView::XidOf(GtkWidget* realized) {
  return gdk_x11_window_get_xid(gtk_widget_get_window(realized));
}

std::vector<std::string> XView::NetWmState(unsigned long window) {
  std::vector<std::string> names;
  for (unsigned long atom : Property(window, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(X(), atom);
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

std::optional<long> XView::WmState(unsigned long window) {
  auto values = Property(window, "WM_STATE", AtomOf("WM_STATE"));
  if (values.empty()) return std::nullopt;
  return static_cast<long>(values[0]);
}

bool XView::Viewable(unsigned long window) {
  return WindowIsViewable(gdk_display_get_default(), window);
}

std::pair<std::string, std::string> XView::WmClass(unsigned long window) {
  XClassHint hint{};
  std::pair<std::string, std::string> result;
  if (XGetClassHint(X(), window, &hint)) {
    result = {hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return result;
}

std::string XView::NetWmName(unsigned long window) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(X(), window, AtomOf("_NET_WM_NAME"), 0, 1024, False, AtomOf("UTF8_STRING"),
                         &actual, &format, &items, &after, &data) == Success &&
      data != nullptr)
    name.assign(reinterpret_cast<char*>(data), items);
  if (data != nullptr) XFree(data);
  return name;
}

bool XView::HasIcon(unsigned long window) {
  return Property(window, "_NET_WM_ICON", XA_CARDINAL).size() > 2;
}

bool XView::Urgent(unsigned long window) {
  XWMHints* hints = XGetWMHints(X(), window);
  if (hints == nullptr) return false;
  const bool urgent = (hints->flags & XUrgencyHint) != 0;
  XFree(hints);
  return urgent;
}

GdkRectangle XView::ClientRect(unsigned long window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(X(), window, &attributes);
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(X(), window, DefaultRootWindow(X()), 0, 0, &x, &y, &child);
  return GdkRectangle{x, y, attributes.width, attributes.height};
}

std::optional<FrameExtents> XView::Extents(unsigned long window) {
  return ReadFrameExtents(gdk_display_get_default(), window);
}

void XView::RequestClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(AtomOf("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(X(), window, False, NoEventMask, &event);
  XFlush(X());
}

void XView::Key(unsigned keysym) {
  const KeyCode code = XKeysymToKeycode(X(), keysym);
  XTestFakeKeyEvent(X(), code, True, CurrentTime);
  XTestFakeKeyEvent(X(), code, False, CurrentTime);
  XFlush(X());
}

void XView::ClickAt(int x, int y) {
  XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XFlush(X());
  Pump(150);  // as long as a hand holds a click
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  XFlush(X());
}

}  // namespace corvane::linuxwin::test
