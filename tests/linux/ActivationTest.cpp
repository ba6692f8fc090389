
#include <algorithm>

#include "support/DesktopTestSupport.h"

namespace corvane::linuxwin::test {
namespace {

std::vector<WParam> g_activations;
ProcAddress g_previous = 0;
platform::WindowProcedures* g_procedures = nullptr;

LResult RecordingProcedure(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  if (msg == WM_ACTIVATE) g_activations.push_back(wParam);
  return g_procedures->CallWindowProcA(g_previous, hWnd, msg, wParam, lParam);
}

class ActivationTest : public ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_activations.clear();
    g_procedures = &backend->procedures;
    g_previous =
        backend->procedures.SetWindowLongA(backend->form.hWnd(), platform::GWL_WNDPROC,
                                           backend->procedures.AddressOf(&RecordingProcedure));
    ASSERT_NE(g_previous, 0);

    other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(other), 200, 100);
    gtk_window_move(GTK_WINDOW(other), 700, 500);
    gtk_widget_show(other);
    ASSERT_TRUE(WaitUntil([&] { return XView::Viewable(OtherXid()); }));
    Pump(200);
  }
  void TearDown() override {
    if (other != nullptr) gtk_widget_destroy(other);
    DesktopTest::TearDown();
  }

  Handle Ours() { return backend->form.hWnd(); }
  Handle OtherXid() { return static_cast<Handle>(XView::XidOf(other)); }
  bool Activated(WParam kind) {
    return std::find(g_activations.begin(), g_activations.end(), kind) != g_activations.end();
  }
  void BringOtherToFront() {
    backend->desktop.SetForegroundWindow(OtherXid());
    ASSERT_TRUE(WaitUntil([&] { return backend->desktop.GetForegroundWindow() == OtherXid(); }));
    Pump(100);
  }

  GtkWidget* other = nullptr;
};

TEST_F(ActivationTest, ProgramActivationAndDeactivationReachTheSubclassedProcedure) {
  BringOtherToFront();
  g_activations.clear();
  EXPECT_TRUE(backend->desktop.SetForegroundWindow(Ours()));
  ASSERT_TRUE(WaitUntil([&] { return Activated(WA_ACTIVE); })) << g_activations.size();
  EXPECT_TRUE(WaitUntil([&] { return backend->desktop.GetForegroundWindow() == Ours(); }));

  g_activations.clear();
  BringOtherToFront();
  EXPECT_TRUE(WaitUntil([&] { return Activated(WA_INACTIVE); }));
  EXPECT_NE(backend->desktop.GetForegroundWindow(), Ours());
}

TEST_F(ActivationTest, AClickIntoTheWindowActivatesItAsAClick) {
  BringOtherToFront();
  g_activations.clear();
  const GdkRectangle client = XView::ClientRect(Ours());
  XView::ClickAt(client.x + client.width / 2, client.y + client.height / 2);
  ASSERT_TRUE(WaitUntil([&] { return !g_activations.empty(); }));
  EXPECT_EQ(g_activations.back(), WA_CLICKACTIVE);
}

TEST_F(ActivationTest, AHiddenWindowIsNeverInFront) {
  backend->desktop.SetForegroundWindow(Ours());
  ASSERT_TRUE(WaitUntil([&] { return backend->desktop.GetForegroundWindow() == Ours(); }));
  gtk_widget_hide(other);  // ours is then the only window left to name
  backend->form.Hide();
  ASSERT_TRUE(WaitUntil([&] { return !XView::Viewable(Ours()); }));
  Pump(200);
  EXPECT_NE(backend->desktop.GetForegroundWindow(), Ours());
}

TEST_F(ActivationTest, FlashWindowTogglesUrgencyAndTopmostIsKeepAbove) {
  BringOtherToFront();
  EXPECT_FALSE(XView::Urgent(Ours()));
  backend->desktop.FlashWindow(Ours(), true);
  EXPECT_TRUE(WaitUntil([&] { return XView::Urgent(Ours()); }));
  backend->desktop.FlashWindow(Ours(), true);
  EXPECT_TRUE(WaitUntil([&] { return !XView::Urgent(Ours()); }));
  backend->desktop.FlashWindow(Ours(), true);
  backend->desktop.FlashWindow(Ours(), false);
  EXPECT_TRUE(WaitUntil([&] { return !XView::Urgent(Ours()); }));

  auto above = [&] {
    const auto state = XView::NetWmState(Ours());
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  backend->desktop.SetWindowPos(Ours(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                                platform::SWP_NOMOVE | platform::SWP_NOSIZE);
  EXPECT_TRUE(WaitUntil(above));
  backend->desktop.SetWindowPos(Ours(), platform::HWND_NOTOPMOST, 0, 0, 0, 0,
                                platform::SWP_NOMOVE | platform::SWP_NOSIZE);
  EXPECT_TRUE(WaitUntil([&] { return !above(); }));
}

}  // namespace
}  // namespace corvane::linuxwin::test
