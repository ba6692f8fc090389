#include <gtest/gtest.h>

#include "base/Failure.h"
#include "common/CaptureSettings.h"

namespace corvane::capture {
namespace {

TEST(CaptureSettings, EmptyValuesMeanTheWholeScreenAtOnceUnscaled) {
  const auto r = ParseCaptureRequest(u"", u"", u"");
  EXPECT_EQ(r.delayMs, 0);
  EXPECT_FALSE(r.region);
  EXPECT_EQ(r.maxWidth, 0);
}

TEST(CaptureSettings, ReadsDelayRegionAndWidth) {
  const auto r = ParseCaptureRequest(u"250", u" 300x4+10+20 ", u"640");
  EXPECT_EQ(r.delayMs, 250);
  ASSERT_TRUE(r.region);
  EXPECT_EQ(*r.region, (CaptureRegion{10, 20, 300, 4}));
  EXPECT_EQ(r.maxWidth, 640);
  const auto corner = ParseCaptureRequest(u"0", u"300x40+0+0", u"0");
  ASSERT_TRUE(corner.region);
  EXPECT_EQ(*corner.region, (CaptureRegion{0, 0, 300, 40}));
}

TEST(CaptureSettings, MalformedValuesFail) {
  const std::u16string_view regions[] = {u"1,2,3,4",   u"10x20+3",  u"10x20+3+4+5",  u"axb+c+d",
                                         u"0x20+3+4",  u"10x0+3+4", u"10x20+-3+4",   u"10x+3+4",
                                         u"1.5x2+3+4", u"+3+4x10",  u"../etc/passwd"};
  for (auto region : regions)
    EXPECT_THROW(ParseCaptureRequest(u"", region, u""), Failure)
        << std::string(region.begin(), region.end());
  EXPECT_THROW(ParseCaptureRequest(u"10001", u"", u""), Failure);
  EXPECT_THROW(ParseCaptureRequest(u"-1", u"", u""), Failure);
  EXPECT_THROW(ParseCaptureRequest(u"", u"", u"wide"), Failure);
  EXPECT_THROW(ParseCaptureRequest(u"99999999999", u"", u""), Failure);
}

TEST(CaptureSettings, RegionIsClippedToTheScreen) {
  EXPECT_EQ(ClipToScreen(std::nullopt, 1280, 1024), (CaptureRegion{0, 0, 1280, 1024}));
  EXPECT_EQ(ClipToScreen(CaptureRegion{-10, -10, 50, 40}, 1280, 1024),
            (CaptureRegion{0, 0, 40, 30}));
  EXPECT_EQ(ClipToScreen(CaptureRegion{1200, 1000, 500, 500}, 1280, 1024),
            (CaptureRegion{1200, 1000, 80, 24}));
  EXPECT_FALSE(ClipToScreen(CaptureRegion{2000, 0, 10, 10}, 1280, 1024));
}

}  // namespace
}  // namespace corvane::capture
