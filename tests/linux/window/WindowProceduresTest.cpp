#include <gtest/gtest.h>

#include <vector>

#include "base/Failure.h"
#include "window/WindowProcedures.h"

namespace corvane::linuxwin {
namespace {

struct Seen {
  Msg msg;
  WParam wParam;
};
std::vector<Seen> g_seen;
ProcAddress g_previous = 0;
platform::WindowProcedures* g_table = nullptr;

LResult Subclass(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  g_seen.push_back({msg, wParam});
  return g_table->CallWindowProcA(g_previous, hWnd, msg, wParam, lParam) + 100;
}

class WindowProcedureTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_table = &table;
    table.AddWindow(kWindow);
  }
  static constexpr Handle kWindow = 0x2a00007;
  EventRelay relay;
  WindowProcedureTable table{relay};
};

TEST_F(WindowProcedureTableTest, MessagesGoThroughTheInstalledProcedureAndItsChain) {
  EXPECT_EQ(table.Deliver(kWindow, WM_ACTIVATE, WA_ACTIVE, 0), 0);  // own procedure only
  g_previous = table.SetWindowLongA(kWindow, platform::GWL_WNDPROC, table.AddressOf(&Subclass));
  EXPECT_EQ(g_previous, WindowProcedureTable::OwnProcedure());
  EXPECT_EQ(table.Deliver(kWindow, 2025, 0, 514), 100);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].msg, 2025);

  // Putting the previous procedure back returns the subclass and ends the routing to it.
  EXPECT_EQ(table.SetWindowLongA(kWindow, platform::GWL_WNDPROC, g_previous),
            table.AddressOf(&Subclass));
  EXPECT_EQ(table.Deliver(kWindow, WM_ACTIVATE, WA_CLICKACTIVE, 0), 0);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(WindowProcedureTableTest, RefusesWhatItCannotCallOrDoesNotKnow) {
  const ProcAddress stranger = 0x401000;  // never handed out
  EXPECT_EQ(table.SetWindowLongA(kWindow, platform::GWL_WNDPROC, stranger), 0);
  EXPECT_EQ(table.SetWindowLongA(kWindow, -16, table.AddressOf(&Subclass)), 0);
  EXPECT_EQ(table.SetWindowLongA(0x123, platform::GWL_WNDPROC, table.AddressOf(&Subclass)), 0);
  EXPECT_THROW(table.CallWindowProcA(stranger, kWindow, 6, 1, 0), Failure);
  EXPECT_EQ(table.CallWindowProcA(0, kWindow, 6, 1, 0), 0);
  EXPECT_EQ(table.Deliver(0x123, 6, 1, 0), 0);  // not our window
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(WindowProcedureTableTest, ARemovedWindowGetsNoMoreMessages) {
  g_previous = table.SetWindowLongA(kWindow, platform::GWL_WNDPROC, table.AddressOf(&Subclass));
  table.RemoveWindow(kWindow);
  EXPECT_EQ(table.Deliver(kWindow, 6, 1, 0), 0);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(table.SetWindowLongA(kWindow, platform::GWL_WNDPROC, g_previous), 0);
}

}  // namespace
}  // namespace corvane::linuxwin
