// The browser object in its OLE container, without an HTML engine under Wine.

#include <gtest/gtest.h>

#include "base/Failure.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::PumpUntil;

TEST_F(BackendTest, BrowserWithoutAPageFailsItsPageOperationsButKeepsItsPlace) {
  WebBrowserHost wb(relay, *window, 0, 0, 4095, 3015);
  EXPECT_THROW(wb.ExecScript(u"1;", u"JavaScript"), Failure);
  EXPECT_FLOAT_EQ(wb.Width(), 4095.0f);
  wb.Move(0, 0, 4545, 3030);
  EXPECT_FLOAT_EQ(wb.Width(), 4545.0f);
  EXPECT_FLOAT_EQ(wb.Height(), 3030.0f);
  if (!wb.Embedded()) {
    EXPECT_THROW(wb.Navigate2(u"http://127.0.0.1:1/"), Failure);
    EXPECT_THROW(wb.LocationURL(), Failure);
  }
}

TEST_F(BackendTest, BrowserRaisesBeforeNavigateWithTheAddressAndCancelStopsIt) {
  WebBrowserHost wb(relay, *window, 0, 0, 4095, 3015);
  if (!wb.Embedded()) GTEST_SKIP() << "no browser object on this system";
  const std::u16string url = u"http://127.0.0.1:1/[CMD]popwnd";
  wb.Navigate2(url);
  PumpUntil([&] { return !events.navigations.empty(); }, 2000);
  ASSERT_EQ(events.navigations.size(), 1u);
  EXPECT_EQ(events.navigations[0], url);
  // The cancelled navigation shows nothing, so there is no page to run a script in.
  EXPECT_THROW(wb.ExecScript(u"1;", u"JavaScript"), Failure);
}

}  // namespace
}  // namespace corvane::win32
