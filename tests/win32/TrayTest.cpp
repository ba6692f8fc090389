// The tray icon: the core's 488-byte record through Shell_NotifyIconA.

#include <gtest/gtest.h>

#include "base/Failure.h"
#include "tray/NotifyIconCallForm.h"
#include "tray/NotifyIconData.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::Instance;

TEST_F(BackendTest, TrayAddWithTheCoresRecordIsAcceptedAndTheIconCanBeRemoved) {
  Win32CodePage codePage;
  IconResources resources(Instance());
  tray::NotifyIconData nid{};
  nid.cbSize = 488;
  nid.hWnd = window->hWnd();
  nid.uID = 0;
  nid.uCallbackMessage = 2025;
  nid.hIcon = resources.LoadResIcon(u"1").handle;
  tray::FillTextField(nid.szTip, u"Corvane customer service system");
  nid.uFlags = 7;  // message, icon and tip
  const auto record = tray::ToCallForm(nid, codePage);
  ASSERT_EQ(record.size(), 488u);

  Win32Shell shell;
  EXPECT_TRUE(shell.Shell_NotifyIconA(NIM_ADD, record));
  nid.uFlags = 0;
  EXPECT_TRUE(shell.Shell_NotifyIconA(NIM_DELETE, tray::ToCallForm(nid, codePage)));
  const std::uint8_t shortRecord[20] = {};
  EXPECT_THROW(shell.Shell_NotifyIconA(NIM_ADD, shortRecord), Failure);
}

}  // namespace
}  // namespace corvane::win32
