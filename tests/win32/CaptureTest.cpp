// The capture control: a GDI screen copy encoded as a PNG data URL.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Failure.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::BackendTest;
using testing::PumpUntil;

TEST_F(BackendTest, CaptureReportsAPngDataUrlLaterFromTheQueue) {
  window->Show();
  std::vector<std::vector<std::u16string>> results;
  ScreenCapture capture(
      *window, [&](const std::u16string& a, const std::u16string& b, const std::u16string& c) {
        results.push_back({a, b, c});
      });
  capture.PutProperty(2, u"tag'1");
  capture.PutProperty(3, u"40x30+5+5");
  capture.PutProperty(4, u"20");
  capture.PutProperty(1, u"0");
  capture.PutProperty(5, true);
  capture.InvokeMethod(6);
  EXPECT_TRUE(results.empty()) << "the result comes later";
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0][0], u"ok");
  EXPECT_EQ(results[0][1].rfind(u"data:image/png;base64,iVBORw0KGgo", 0), 0u);
  EXPECT_EQ(results[0][2], u"tag'1");

  capture.PutProperty(3, u"40,30");
  EXPECT_THROW(capture.InvokeMethod(6), Failure);
  EXPECT_THROW(capture.InvokeMethod(7), Failure);
  EXPECT_THROW(capture.PutProperty(9, u"x"), Failure);
}

TEST(CaptureTest, Base64MatchesTheStandardAlphabetAndPadding) {
  EXPECT_EQ(Base64({}), "");
  EXPECT_EQ(Base64({'M'}), "TQ==");
  EXPECT_EQ(Base64({'M', 'a'}), "TWE=");
  EXPECT_EQ(Base64({'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(Base64({0xFF, 0xFE, 0xFD, 0x00}), "//79AA==");
}

}  // namespace
}  // namespace corvane::win32
