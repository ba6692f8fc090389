// The values a page sets on the capture control, by dispatch id, as both controls take them.

#include <gtest/gtest.h>

#include "base/Failure.h"
#include "common/CaptureSettings.h"

namespace corvane::capture {
namespace {

TEST(CaptureValues, TheMethodTakesTheValuesAsTheyStandByTheirIds) {
  CaptureValues values;
  values.Put(CaptureId::kTag, u"t1");
  values.Put(CaptureId::kRegion, u"10x20+3+4");
  values.Put(CaptureId::kMaxWidth, u"640");
  values.Put(CaptureId::kDelay, u"250");
  values.Put(CaptureId::kReportFailure, true);
  const CaptureValues::Start start = values.Invoke(CaptureId::kCapture);
  EXPECT_EQ(start.tag, u"t1");
  EXPECT_EQ(start.request.region, (CaptureRegion{3, 4, 10, 20}));
  EXPECT_EQ(start.request.maxWidth, 640);
  EXPECT_EQ(start.request.delayMs, 250);
  EXPECT_TRUE(start.reportFailure);
  // A later value changes only the next start.
  values.Put(CaptureId::kTag, u"t2");
  EXPECT_EQ(values.Invoke(CaptureId::kCapture).tag, u"t2");
}

TEST(CaptureValues, OtherIdsAndMalformedValuesFail) {
  CaptureValues values;
  EXPECT_THROW(values.Put(CaptureId::kReportFailure, u"true"), Failure);
  EXPECT_THROW(values.Put(CaptureId::kTag, true), Failure);
  EXPECT_THROW(values.Put(CaptureId::kCapture, u"x"), Failure);
  EXPECT_THROW(values.Put(0, u"x"), Failure);
  EXPECT_THROW(values.Invoke(CaptureId::kTag), Failure);
  values.Put(CaptureId::kDelay, u"soon");
  EXPECT_THROW(values.Invoke(CaptureId::kCapture), Failure);
}

}  // namespace
}  // namespace corvane::capture
