#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Client.h"
#include "fake/FakePlatform.h"

namespace corvane {
namespace {

class IdleReportTest : public ::testing::Test {
 protected:
  IdleReportTest() : m_client(m_fake.Wiring()) {
    m_fake.documentLoaded = true;
    m_fake.log.Clear();
  }
  std::vector<std::string> Scripts() const { return m_fake.log.Named("wb.ExecScript"); }

  fake::FakePlatform m_fake;
  Client m_client;
};

struct IdleCase {
  std::uint32_t lastInput, tick;
  const char* reported;
};

TEST_F(IdleReportTest, ReportsTheUnsignedDifferenceAlsoAcrossTheWrap) {
  const IdleCase cases[] = {
      {5000, 5000, "0"},
      {0, 2000, "2000"},
      {0xFFFFF000u, 0x800u, "6144"},  // the tick count wrapped since the last input
      {1, 0, "4294967295"},
  };
  for (const IdleCase& c : cases) {
    m_fake.log.Clear();
    m_fake.lastInputTime = c.lastInput;
    m_fake.tickCount = c.tick;
    m_client.c_timeout_Timer();
    EXPECT_EQ(m_fake.log.Lines(),
              (std::vector<std::string>{"GetLastInputInfo(8)", "GetTickCount()",
                                        std::string("wb.ExecScript(try{setIdleTime(") + c.reported +
                                            ");}catch(e){},JavaScript)"}))
        << c.reported;
  }
}

TEST_F(IdleReportTest, FailedLastInputQuerySkipsTheTick) {
  m_fake.lastInputFails = true;
  m_client.c_timeout_Timer();
  m_fake.lastInputFails = false;
  m_fake.log.FailOn("GetLastInputInfo", 1);
  EXPECT_NO_THROW(m_client.c_timeout_Timer());
  EXPECT_EQ(m_fake.log.Lines(),
            (std::vector<std::string>{"GetLastInputInfo(8)", "GetLastInputInfo(8)"}));
}

TEST_F(IdleReportTest, FailedClockReadReportsNothing) {
  m_fake.log.FailOn("GetTickCount", 1);
  EXPECT_NO_THROW(m_client.c_timeout_Timer());
  EXPECT_TRUE(Scripts().empty());
}

TEST_F(IdleReportTest, FailedPageCallIsDroppedAndTheNextTickReportsAgain) {
  m_fake.documentLoaded = false;
  m_fake.tickCount = 10;
  EXPECT_NO_THROW(m_client.c_timeout_Timer());
  m_fake.documentLoaded = true;
  m_fake.tickCount = 2010;
  m_client.c_timeout_Timer();
  EXPECT_EQ(Scripts().size(), 2u);
  EXPECT_EQ(m_fake.scripts, std::vector<std::u16string>{u"try{setIdleTime(2010);}catch(e){}"});
}

}  // namespace
}  // namespace corvane
