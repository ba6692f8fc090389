#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Client.h"
#include "base/Failure.h"
#include "fake/FakePlatform.h"

namespace corvane {
namespace {

class CaptureBridgeTest : public ::testing::Test {
 protected:
  CaptureBridgeTest() : m_client(m_fake.Wiring()) {
    m_fake.documentLoaded = true;
    m_fake.log.Clear();
  }

  fake::FakePlatform m_fake;
  Client m_client;
};

TEST_F(CaptureBridgeTest, StartPutsTheFiveValuesInOrderThenStarts) {
  m_client.F_StartCapture(u"a", u"b", u"c", u"d%20e", true);
  m_client.F_StartCapture(u"", u"", u"", u"", false);
  EXPECT_EQ(m_fake.log.Lines(),
            (std::vector<std::string>{
                "m_captureKit.Put(2,a)", "m_captureKit.Put(3,b)", "m_captureKit.Put(4,c)",
                "m_captureKit.Put(1,d%20e)", "m_captureKit.Put(5,true)", "m_captureKit.Invoke(6)",
                "m_captureKit.Put(2,)", "m_captureKit.Put(3,)", "m_captureKit.Put(4,)",
                "m_captureKit.Put(1,)", "m_captureKit.Put(5,false)", "m_captureKit.Invoke(6)"}));
}

TEST_F(CaptureBridgeTest, FailedStartIsDropped) {
  m_fake.log.FailOn("m_captureKit.Invoke");
  EXPECT_NO_THROW(m_client.F_StartCapture(u"a", u"b", u"c", u"d", false));
  EXPECT_EQ(m_fake.log.Named("m_captureKit.Invoke").size(), 1u);
}

TEST_F(CaptureBridgeTest, FailedPutEndsTheStartForTheCaller) {
  m_fake.log.FailOn("m_captureKit.Put", 1);
  EXPECT_THROW(m_client.F_StartCapture(u"a", u"b", u"c", u"d", true), Failure);
  EXPECT_EQ(m_fake.log.Lines(), std::vector<std::string>{"m_captureKit.Put(2,a)"});
}

struct CapturedCase {
  std::u16string first, second, third;
  std::vector<std::u16string> scripts;
};

TEST_F(CaptureBridgeTest, ResultReachesThePageAsSecondThirdFirstUnlessAllAreEmpty) {
  const CapturedCase cases[] = {
      {u"x", u"y", u"z", {u"try{getSnapshotParam('y','z','x');}catch(e){}"}},
      {u"", u"", u"t", {u"try{getSnapshotParam('','t','');}catch(e){}"}},
      {u"it's",
       u"C:\\shots\\1.png",
       u"line1\nline2",
       {u"try{getSnapshotParam('C:\\\\shots\\\\1.png','line1\\nline2','it\\'s');}catch(e){}"}},
      {u"", u"", u"", {}},
  };
  for (const CapturedCase& c : cases) {
    m_fake.scripts.clear();
    m_client.m_captureKit_OnCaptured(c.first, c.second, c.third);
    EXPECT_EQ(m_fake.scripts, c.scripts) << fake::Utf8(c.first);
  }
}

TEST_F(CaptureBridgeTest, ResultWithoutAPageIsDropped) {
  m_fake.documentLoaded = false;
  EXPECT_NO_THROW(m_client.m_captureKit_OnCaptured(u"x", u"y", u"z"));
  EXPECT_EQ(m_fake.log.Named("wb.ExecScript").size(), 1u);
}

}  // namespace
}  // namespace corvane
