// Subclassing: the core's procedure in the path of a real window's messages.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::Instance;

std::vector<std::pair<Handle, Msg>> g_subclassSeen;
ProcAddress g_previous = 0;
Win32WindowProcedures* g_procedures = nullptr;

LResult CoreSubclass(Handle hWnd, Msg msg, WParam wParam, LParam lParam) {
  g_subclassSeen.push_back({hWnd, msg});
  return g_procedures->CallWindowProcA(g_previous, hWnd, msg, wParam, lParam) + 1;
}

std::vector<UINT> g_ownSeen;
LRESULT CALLBACK OwnProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_APP) {
    g_ownSeen.push_back(msg);
    return static_cast<LRESULT>(wParam) * 2;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(WindowProceduresTest, SubclassDeliversASentMessageToTheCoreAndBackToTheWindowsOwn) {
  EventRelay relay;
  Win32WindowProcedures procedures(relay);
  g_procedures = &procedures;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &OwnProcedure;
  wc.hInstance = Instance();
  wc.lpszClassName = L"CorvaneSubclassTarget";
  ::RegisterClassExW(&wc);
  HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, Instance(), nullptr);
  ASSERT_NE(hwnd, nullptr);
  const Handle handle = FromHwnd(hwnd);

  const ProcAddress address = procedures.AddressOf(&CoreSubclass);
  EXPECT_EQ(address, procedures.AddressOf(&CoreSubclass)) << "one address per procedure";
  g_previous = procedures.SetWindowLongA(handle, GWL_WNDPROC, address);
  ASSERT_NE(g_previous, 0);

  g_subclassSeen.clear();
  g_ownSeen.clear();
  const LRESULT answer = ::SendMessageW(hwnd, WM_APP + 7, 21, 0);
  EXPECT_EQ(answer, 43) << "the window's own answer (42) came back through the core (+1)";
  ASSERT_FALSE(g_subclassSeen.empty());
  EXPECT_EQ(g_subclassSeen.back(), (std::pair<Handle, Msg>{handle, WM_APP + 7}));
  EXPECT_EQ(g_ownSeen, std::vector<UINT>{WM_APP + 7});

  // Restoring the previous procedure takes the core out of the path.
  EXPECT_EQ(procedures.SetWindowLongA(handle, GWL_WNDPROC, g_previous), address);
  g_subclassSeen.clear();
  EXPECT_EQ(::SendMessageW(hwnd, WM_APP + 8, 5, 0), 10);
  EXPECT_TRUE(g_subclassSeen.empty());
  ::DestroyWindow(hwnd);
}

}  // namespace
}  // namespace corvane::win32
