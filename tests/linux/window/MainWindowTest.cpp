#include <algorithm>

#include "common/Twips.h"
#include "support/DesktopTestSupport.h"

namespace corvane::linuxwin::test {
namespace {

using backend::ToTwips;

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

using MainWindowTest = ShownWindowTest;

TEST_F(MainWindowTest, TheDesktopSeesClassNameIconAndTheDesignedClientArea) {
  backend->form.SetCaption(u"Corvane 客服");
  ASSERT_TRUE(WaitUntil([&] { return XView::NetWmName(Xid()) == "Corvane 客服"; }));
  EXPECT_EQ(XView::WmClass(Xid()), std::make_pair(std::string("corvane"), std::string("Corvane")));
  EXPECT_TRUE(XView::HasIcon(Xid()));
  const GdkRectangle client = XView::ClientRect(Xid());
  EXPECT_EQ(client.width, 303);
  EXPECT_EQ(client.height, 202);
  EXPECT_GE(events.resizes, 1);  // showing the window raises the first resize
  Rect rect{};
  ASSERT_TRUE(backend->desktop.GetClientRect(backend->form.hWnd(), rect));
  EXPECT_EQ(rect, (Rect{0, 0, 303, 202}));
}

TEST_F(MainWindowTest, MoveInTwipsPlacesTheOuterRectangleFrameIncluded) {
  const int before = events.resizes;
  backend->form.Move(ToTwips(100), ToTwips(80), ToTwips(420), ToTwips(330));
  const auto frame = *XView::Extents(Xid());
  ASSERT_TRUE(WaitUntil([&] {
    const GdkRectangle c = XView::ClientRect(Xid());
    return c.x == 100 + frame.left && c.y == 80 + frame.top &&
           c.width == 420 - frame.left - frame.right && c.height == 330 - frame.top - frame.bottom;
  })) << "client at "
      << XView::ClientRect(Xid()).x << "," << XView::ClientRect(Xid()).y;
  EXPECT_TRUE(WaitUntil([&] { return events.resizes > before; }));
  EXPECT_EQ(backend->form.Left(), ToTwips(100));
  EXPECT_EQ(backend->form.Top(), ToTwips(80));
  EXPECT_EQ(backend->form.Width(), ToTwips(420));
  EXPECT_EQ(backend->form.Height(), ToTwips(330));
}

TEST_F(MainWindowTest, WindowStatesGoThroughTheWindowManagerAndRaiseResize) {
  int resizes = events.resizes;
  backend->form.SetWindowState(WindowState::Maximized);
  EXPECT_GT(events.resizes, resizes);
  ASSERT_TRUE(WaitUntil([&] {
    const auto state = XView::NetWmState(Xid());
    return Has(state, "_NET_WM_STATE_MAXIMIZED_VERT") && Has(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }));
  ASSERT_TRUE(WaitUntil([&] { return XView::ClientRect(Xid()).width > 600; }));
  Pump(100);
  EXPECT_EQ(backend->form.GetWindowState(), WindowState::Maximized);
  Rect maximized{};
  backend->desktop.GetClientRect(backend->form.hWnd(), maximized);
  EXPECT_EQ(maximized.right, XView::ClientRect(Xid()).width);
  EXPECT_THROW(backend->form.Move(0, 0, 3000, 3000), Failure);

  resizes = events.resizes;
  backend->form.SetWindowState(WindowState::Minimized);
  EXPECT_GT(events.resizes, resizes);
  ASSERT_TRUE(WaitUntil([&] { return XView::WmState(Xid()) == 3; }));  // iconic
  EXPECT_TRUE(backend->form.Visible());
  Rect minimized{1, 1, 1, 1};
  backend->desktop.GetClientRect(backend->form.hWnd(), minimized);
  EXPECT_EQ(minimized, Rect{});

  backend->form.SetWindowState(WindowState::Normal);
  ASSERT_TRUE(WaitUntil([&] { return XView::WmState(Xid()) == 1 && XView::Viewable(Xid()); }));
  ASSERT_TRUE(WaitUntil([&] { return XView::ClientRect(Xid()).width == 303; }));
  Pump(100);
  EXPECT_EQ(backend->form.GetWindowState(), WindowState::Normal);
}

TEST_F(MainWindowTest, HideLeavesTheScreenAndShowComesBackInPlace) {
  const std::int32_t left = backend->form.Left(), top = backend->form.Top();
  backend->form.Hide();
  EXPECT_FALSE(backend->form.Visible());
  ASSERT_TRUE(WaitUntil([&] { return !XView::Viewable(Xid()); }));
  EXPECT_TRUE(WaitUntil([&] { return XView::WmState(Xid()).value_or(0) == 0; }));  // withdrawn
  backend->form.Show();
  EXPECT_TRUE(backend->form.Visible());
  ASSERT_TRUE(WaitUntil([&] { return XView::Viewable(Xid()); }));
  Pump(200);
  EXPECT_EQ(backend->form.Left(), left);
  EXPECT_EQ(backend->form.Top(), top);
}

TEST_F(MainWindowTest, TheCloseButtonAsksTheUnloadHandlerWhichMayKeepTheWindow) {
  events.onUnload = [](bool& cancel) { cancel = true; };
  XView::RequestClose(Xid());
  ASSERT_TRUE(WaitUntil([&] { return !events.log.empty() && events.log.back() == "Unload"; }));
  Pump(100);
  EXPECT_TRUE(backend->form.Loaded());
  EXPECT_TRUE(XView::Viewable(Xid()));

  bool destroyed = false;
  backend->form.SetOnDestroyed([&] { destroyed = true; });
  events.onUnload = nullptr;
  XView::RequestClose(Xid());
  ASSERT_TRUE(WaitUntil([&] { return destroyed; }));
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Unload"), 2);
  EXPECT_FALSE(backend->form.Loaded());
  EXPECT_TRUE(backend->app.Forms().empty());
  EXPECT_THROW(backend->form.hWnd(), Failure);
  // Refused after the icon's sizes are gathered; the asan build sees that nothing is left behind.
  EXPECT_THROW(backend->form.SetIcon(backend->form.Icon()), Failure);
}

TEST_F(MainWindowTest, UnloadFromInsideABrowserHandlerDestroysOnlyAfterItReturns) {
  bool destroyed = false, destroyedInside = false;
  backend->form.SetOnDestroyed([&] { destroyed = true; });
  backend->c_timeout.SetInterval(50);
  ASSERT_TRUE(WaitUntil([&] { return events.timeouts > 0; }));
  events.onBeforeNavigate = [&](const std::u16string&, bool& cancel) {
    cancel = true;
    backend->form.Unload();
    backend->form.Unload();  // a second request while the first is under way changes nothing
    backend->app.DoEvents();
    destroyedInside = destroyed;
  };
  backend->wb.Navigate2(u"about:blank#close");
  ASSERT_TRUE(WaitUntil([&] { return destroyed; }));
  EXPECT_FALSE(destroyedInside);
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Unload"), 1);
  EXPECT_THROW(backend->wb.LocationURL(), Failure);
  const int ticks = events.timeouts;  // the timers went with the window
  Pump(300);
  EXPECT_EQ(events.timeouts, ticks);
}

}  // namespace
}  // namespace corvane::linuxwin::test
