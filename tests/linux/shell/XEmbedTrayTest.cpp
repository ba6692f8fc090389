// The XEmbed fallback in a real XEmbed tray (trayer), on a bus without a watcher.

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "TrayTestSupport.h"
#include "session/CodePage.h"
#include "shell/Shell.h"
#include "support/DeskTestSupport.h"

// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::SpinUntil;

// How many colours the screen shows in a rectangle: one for an icon left unpainted.
size_t ColoursOnScreen(int x, int y, int w, int h) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, w, h);
  if (shot == nullptr) return 0;
  std::set<std::uint32_t> seen;
  const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_read_pixels(shot);
  for (int row = 0; row < gdk_pixbuf_get_height(shot); ++row) {
    for (int column = 0; column < gdk_pixbuf_get_width(shot); ++column) {
      const guchar* p = pixels + row * stride + column * channels;
      seen.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
    }
  }
  g_object_unref(shot);
  return seen.size();
}

// A tray manager of the test's own that asks for its icons in a 32-bit visual, as compositing
// panels do (trayer never does), and embeds the first one that asks to dock.
class ArgbTray {
 public:
  ArgbTray() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    const int screen = DefaultScreen(m_display);
    const Window root = RootWindow(m_display, screen);
    XVisualInfo info{};
    if (!XMatchVisualInfo(m_display, screen, 32, TrueColor, &info)) return;
    m_visual = info.visual;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.colormap = XCreateColormap(m_display, root, m_visual, AllocNone);
    a.background_pixel = 0;
    a.border_pixel = 0;
    m_manager = XCreateWindow(m_display, root, 0, 0, 1, 1, 0, 32, InputOutput, m_visual,
                              CWOverrideRedirect | CWColormap | CWBackPixel | CWBorderPixel, &a);
    m_container = XCreateWindow(m_display, root, 300, 200, 24, 24, 0, 32, InputOutput, m_visual,
                                CWOverrideRedirect | CWColormap | CWBackPixel | CWBorderPixel, &a);
    const auto id = static_cast<unsigned long>(XVisualIDFromVisual(m_visual));
    XChangeProperty(m_display, m_manager, Intern("_NET_SYSTEM_TRAY_VISUAL"), XA_VISUALID, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
    const Atom selection = Intern(("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
    XSetSelectionOwner(m_display, selection, m_manager, CurrentTime);
    if (XGetSelectionOwner(m_display, selection) != m_manager) return;
    Send(root, "MANAGER", StructureNotifyMask, static_cast<long>(selection),
         static_cast<long>(m_manager));
    XFlush(m_display);
    m_ready = true;
  }
  ~ArgbTray() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  bool ready() const { return m_ready; }
  VisualID visualId() const { return XVisualIDFromVisual(m_visual); }

  // Takes in the icon once it asked to dock; false while none did.
  Window Embedded() {
    while (m_icon == None && XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      if (event.type == ClientMessage && event.xclient.window == m_manager &&
          event.xclient.message_type == Intern("_NET_SYSTEM_TRAY_OPCODE") &&
          event.xclient.data.l[1] == 0)
        Embed(static_cast<Window>(event.xclient.data.l[2]));
    }
    return m_icon;
  }
  Display* display() const { return m_display; }

 private:
  Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
  // A 32-bit client message whose first datum is the time, as both protocols have them.
  void Send(Window window, const char* type, long mask, long l1, long l2 = 0, long l3 = 0) {
    XClientMessageEvent message{};
    message.type = ClientMessage;
    message.window = window;
    message.message_type = Intern(type);
    message.format = 32;
    message.data.l[0] = CurrentTime;
    message.data.l[1] = l1;
    message.data.l[2] = l2;
    message.data.l[3] = l3;
    XSendEvent(m_display, window, False, mask, reinterpret_cast<XEvent*>(&message));
  }
  void Embed(Window icon) {
    m_icon = icon;
    XReparentWindow(m_display, icon, m_container, 0, 0);
    XResizeWindow(m_display, icon, 24, 24);
    XMapWindow(m_display, icon);
    XMapWindow(m_display, m_container);
    Send(icon, "_XEMBED", NoEventMask, 0 /* XEMBED_EMBEDDED_NOTIFY */, 0,
         static_cast<long>(m_container));
    XFlush(m_display);
  }

  Display* m_display;
  Visual* m_visual = nullptr;
  Window m_manager = None, m_container = None, m_icon = None;
  bool m_ready = false;
};

class XEmbedTray : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
    if (!testing::HasProgram("trayer") || !testing::HasProgram("xdotool"))
      GTEST_SKIP() << "no trayer or xdotool";
    StartTray();
    m_shell = std::make_unique<DeskShell>(m_window.side, *m_icons, *m_codePage);
  }
  void TearDown() override {
    m_shell.reset();
    m_tray.reset();
  }
  void StartTray() {
    m_tray = std::make_unique<testing::Child>(std::vector<std::string>{
        "trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
        "--SetDockType", "false", "--SetPartialStrut", "false", "--transparent", "false"});
  }
  XEmbedIcon* Icon() { return m_shell->tray()->FallbackOf({0x4242, 0}); }
  // Adds the icon with the tip "Tip" and waits until the tray has laid it out.
  void AddDockedIcon(testing::Record& r) {
    r.uFlags = 1 | 2 | 4;
    r.hIcon = m_icons->Load(u"1").handle;
    r.tip = "Tip";
    ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, r.Bytes()));
    ASSERT_NE(Icon(), nullptr);
    ASSERT_TRUE(SpinUntil([&] { return Icon()->IsEmbedded(); }, 10s));
    // Until the tray has laid the icon out its place can still read -1, -1.
    ASSERT_TRUE(
        SpinUntil([&] { return Icon()->Geometry(x, y, w, h) && w > 0 && x >= 0 && y >= 0; }));
  }
  // Onto the icon, where it is now, from elsewhere: --sync waits for a motion, and an earlier
  // run on this display may have left the pointer right there.
  bool PointAtIcon() {
    if (!Icon()->Geometry(x, y, w, h)) return false;
    const std::string cx = std::to_string(x + w / 2), cy = std::to_string(y + h / 2);
    return testing::RunTool({"xdotool", "mousemove", "0", "0"}) == 0 &&
           testing::RunTool({"xdotool", "mousemove", "--sync", cx, cy}) == 0;
  }
  std::vector<LParam> MouseMessages() const {
    std::vector<LParam> mouse;
    for (const auto& m : m_window.messages) mouse.push_back(m.lParam);
    return mouse;
  }

  int x = 0, y = 0, w = 0, h = 0;  // the icon's place, as last asked

  testing::RecordingWindow m_window;
  std::unique_ptr<Icons> m_icons = MakeIcons();
  std::unique_ptr<platform::CodePage> m_codePage = MakeCodePage("C");
  std::unique_ptr<DeskShell> m_shell;
  std::unique_ptr<testing::Child> m_tray;
};

TEST_F(XEmbedTray, WithoutWatcherTheIconIsEmbeddedAndClicksBecomeMouseMessages) {
  testing::Record r;
  AddDockedIcon(r);
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_shell->tray()->ItemOf({0x4242, 0}) == nullptr, !testing::HasSessionBus());
  // The picture is painted over the place the tray gave, not left a flat background.
  EXPECT_TRUE(SpinUntil([&] { return ColoursOnScreen(x, y, w, h) > 4; })) << w << "x" << h;
  ASSERT_TRUE(PointAtIcon());
  testing::SpinFor(100ms);
  ASSERT_EQ(testing::RunTool({"xdotool", "click", "1"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 2; }));
  // Past the double-click time, and back on the icon in case another suite moved the pointer.
  testing::SpinFor(500ms);
  ASSERT_TRUE(PointAtIcon());
  testing::SpinFor(100ms);
  ASSERT_EQ(testing::RunTool({"xdotool", "click", "3"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 4; }));
  for (const auto& m : m_window.messages) {
    EXPECT_EQ(m.msg, 2025);
    EXPECT_EQ(m.hWnd, 0x4242);
  }
  EXPECT_EQ(MouseMessages(), (std::vector<LParam>{513, 514, 516, 517}));
  EXPECT_EQ(m_window.messages[3].anchorX, x + w / 2);  // the menu opens where the click was
  EXPECT_EQ(m_window.messages[3].anchorY, y + h / 2);

  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_DELETE, r.Bytes()));
  EXPECT_EQ(Icon(), nullptr);
}

TEST_F(XEmbedTray, HoveringShowsTheTipAndTwoQuickClicksAreADoubleClick) {
  testing::Record r;
  AddDockedIcon(r);
  if (HasFatalFailure()) return;
  // The tip is a popup window of its own, named by its text.
  auto tipShown = [] {
    return !testing::ToolOutput({"xdotool", "search", "--onlyvisible", "--name", "^Tip$"}).empty();
  };
  EXPECT_FALSE(tipShown());
  ASSERT_TRUE(PointAtIcon());
  EXPECT_TRUE(SpinUntil(tipShown, 5s));
  // Well within the desktop's double-click time (GTK's default is 400 ms).
  ASSERT_EQ(testing::RunTool({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}), 0);
  ASSERT_TRUE(SpinUntil([&] { return m_window.messages.size() >= 4; }));
  testing::SpinFor(100ms);
  EXPECT_EQ(MouseMessages(), (std::vector<LParam>{513, 514, 515, 514}));
  EXPECT_TRUE(SpinUntil([&] { return !tipShown(); }));  // a click puts the tip away
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_DELETE, r.Bytes()));
}

TEST_F(XEmbedTray, ATrayThatAsksForAnArgbVisualGetsTheIconInIt) {
  m_tray.reset();
  ASSERT_TRUE(SpinUntil([] { return !testing::HasXEmbedTray(); }));
  testing::Record r;
  r.uFlags = 1 | 2 | 4;
  r.hIcon = m_icons->Load(u"1").handle;
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, r.Bytes()));
  ArgbTray tray;
  if (!tray.ready()) GTEST_SKIP() << "no 32-bit visual on this display";
  ASSERT_TRUE(SpinUntil([&] { return tray.Embedded() != None; }, 10s));
  ASSERT_TRUE(SpinUntil([&] { return Icon()->IsEmbedded(); }, 5s));
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(tray.display(), tray.Embedded(), &attributes));
  EXPECT_EQ(attributes.depth, 32);
  EXPECT_EQ(XVisualIDFromVisual(attributes.visual), tray.visualId());
  // Painted with its alpha: the picture's transparent margin stays transparent, the rest not.
  std::set<unsigned long> alphas;
  ASSERT_TRUE(SpinUntil([&] {
    XImage* image = XGetImage(tray.display(), tray.Embedded(), 0, 0, 24, 24, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    alphas.clear();
    for (int row = 0; row < 24; ++row)
      for (int column = 0; column < 24; ++column)
        alphas.insert(XGetPixel(image, column, row) >> 24);
    XDestroyImage(image);
    return alphas.count(0) == 1 && alphas.count(0xff) == 1;
  })) << alphas.size();
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_DELETE, r.Bytes()));
}

TEST(XEmbedIconClicks, ASecondPressOfTheSameButtonSoonAndNearIsADoubleClick) {
  XEmbedIcon::Clicks clicks(400, 5);
  const struct {
    int button;
    std::uint32_t time;
    int x, y, count;
  } presses[] = {
      {1, 1000, 10, 10, 1}, {1, 1400, 12, 13, 2},  // at the limits of time and distance
      {1, 1500, 12, 13, 1},                        // the press after a double click starts over
      {1, 1901, 12, 13, 1},                        // too late
      {3, 2000, 12, 13, 1},                        // another button
      {1, 2100, 12, 13, 1},                        // another button came between
      {1, 2200, 18, 13, 1},                        // too far
      {1, 2300, 18, 13, 2}, {1, 0xffffff00u, 0, 0, 1},
      {1, 0x10, 0, 0, 2},  // the server's clock wrapped meanwhile
  };
  for (const auto& p : presses)
    EXPECT_EQ(clicks.Press(p.button, p.time, p.x, p.y), p.count) << p.button << " " << p.time;
}

TEST_F(XEmbedTray, TheIconCountsAsShownWhileATrayHasItDocked) {
  m_tray.reset();  // the icon comes first here, the tray later
  ASSERT_TRUE(SpinUntil([] { return !testing::HasXEmbedTray(); }));
  testing::Record r;
  r.uFlags = 1 | 2 | 4;
  r.hIcon = m_icons->Load(u"1").handle;
  auto shown = [&] { return m_shell->TrayIconShown(0x4242, 0); };
  ASSERT_TRUE(m_shell->Shell_NotifyIconA(platform::NIM_ADD, r.Bytes()));
  ASSERT_NE(Icon(), nullptr);
  testing::SpinFor(300ms);
  EXPECT_FALSE(shown());

  StartTray();
  EXPECT_TRUE(SpinUntil(shown, 10s));
  m_tray.reset();
  EXPECT_TRUE(SpinUntil([&] { return !shown(); }));
  // Handed back when the tray ended, the icon goes into the next tray as well.
  StartTray();
  EXPECT_TRUE(SpinUntil(shown, 10s));
}

TEST(XEmbedIconMessages, ButtonsAndClicksMapToWindowsMouseMessages) {
  const struct {
    int button, clicks;
    Msg message;
  } cases[] = {{1, 1, 513}, {1, 0, 514}, {1, 2, 515}, {3, 1, 516}, {3, 0, 517}, {3, 2, 518},
               {2, 1, 519}, {2, 0, 520}, {2, 2, 521}, {4, 1, 0},   {1, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(XEmbedIcon::ButtonMessage(c.button, c.clicks), c.message) << c.button << c.clicks;
}

}  // namespace
}  // namespace corvane::linuxdesk
