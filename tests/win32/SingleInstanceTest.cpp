// One shell per session: a later start hands the running window a tray click and stops.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tray/NotifyIconData.h"
// The backend's headers bring the Windows headers, after every core header.
#include "SingleInstance.h"
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::PumpUntil;

std::vector<std::pair<UINT, LPARAM>> g_trayCallbacks;
WNDPROC g_clientProcedure = nullptr;
LRESULT CALLBACK RecordTrayCallbacks(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == static_cast<UINT>(tray::WM_TRAY_CALLBACK)) g_trayCallbacks.push_back({msg, lParam});
  return ::CallWindowProcW(g_clientProcedure, hwnd, msg, wParam, lParam);
}

TEST_F(BackendTest, ALaterStartInTheSessionHandsATrayClickToTheRunningWindowAndStops) {
  g_trayCallbacks.clear();
  g_clientProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      window->Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordTrayCallbacks)));
  {
    const SingleInstance first;
    EXPECT_TRUE(first.ShouldRun());
    const SingleInstance second;
    EXPECT_FALSE(second.ShouldRun());
    EXPECT_EQ(second.ExitStatus(), 0);
    EXPECT_TRUE(PumpUntil([] { return !g_trayCallbacks.empty(); }));
    ASSERT_EQ(g_trayCallbacks.size(), 1u);
    EXPECT_EQ(g_trayCallbacks[0].second, WM_LBUTTONUP);
  }
  // Once the first is gone, the next start is the session's shell again.
  const SingleInstance again;
  EXPECT_TRUE(again.ShouldRun());
  ::SetWindowLongPtrW(window->Window(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(g_clientProcedure));
}

}  // namespace
}  // namespace corvane::win32
