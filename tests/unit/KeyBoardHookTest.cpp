#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "keyboard/KeyBoardHookForTests.h"
#include "keyboard/KeyBoardHookModule.h"

namespace corvane {
namespace {

using platform::WM_KEYDOWN;
using platform::WM_KEYUP;
using platform::WM_SYSKEYDOWN;
using platform::WM_SYSKEYUP;

constexpr std::uint32_t kLShift = 160, kRShift = 161, kLAlt = 164, kRAlt = 165;
constexpr std::uint32_t kA = 'A', kB = 'B', kQ = 'Q', kZ = 'Z', kF11 = 122;
constexpr LResult kNextHookResult = 7;
const std::string kInsertSnapshotCall =
    "wb.ExecScript(try{setTimeout('insert_snapshot2()',1);}catch(e){},JavaScript)";

class KeyBoardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_client = std::make_unique<Client>(m_fake.Wiring());
    keyboard::ResetForTests();
    const platform::Services& s = m_client->services();
    keyboard::Bind(s.keyboardHook, s.codePage, s.app, *m_client);
    m_fake.documentLoaded = true;
    m_fake.nextHookResult = kNextHookResult;
    m_fake.log.Clear();
  }
  void TearDown() override { keyboard::ResetForTests(); }

  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : m_fake.log.Lines()) n += l == line;
    return n;
  }

  fake::FakePlatform m_fake;
  std::unique_ptr<Client> m_client;
};

TEST_F(KeyBoardHookTest, InstallsOnceForEveryThreadAndASecondInstallChangesNothing) {
  EXPECT_TRUE(keyboard::InstallKeyHook());
  EXPECT_TRUE(keyboard::InstallKeyHook());
  EXPECT_EQ(m_fake.log.Named("SetWindowsHookExW"),
            std::vector<std::string>{"SetWindowsHookExW(13,proc,4194304,0)"});
  EXPECT_EQ(keyboard::State().m_hKeyHook, 0x51);
}

TEST_F(KeyBoardHookTest, FailedInstallLeavesNoHook) {
  m_fake.nextHookHandle = 0;
  EXPECT_FALSE(keyboard::InstallKeyHook());
  EXPECT_EQ(keyboard::State().m_hKeyHook, 0);
}

TEST_F(KeyBoardHookTest, RemoveWhileNotInstalledFailsAndALaterInstallStillInstalls) {
  EXPECT_FALSE(keyboard::RemoveKeyHook());
  EXPECT_EQ(m_fake.log.Named("UnhookWindowsHookEx"),
            std::vector<std::string>{"UnhookWindowsHookEx(0)"});
  EXPECT_EQ(keyboard::State().m_hKeyHook, -1);
  EXPECT_TRUE(keyboard::InstallKeyHook());
  EXPECT_EQ(keyboard::State().m_hKeyHook, 0x51);
  EXPECT_TRUE(keyboard::RemoveKeyHook());
  EXPECT_EQ(keyboard::State().m_hKeyHook, 0);
  EXPECT_EQ(m_fake.installedHook, 0);
}

TEST_F(KeyBoardHookTest, ModifierFlagsSurviveRemovalAndReinstallation) {
  ASSERT_TRUE(keyboard::InstallKeyHook());
  m_client->F_SetHotKeys(u"Z", u"A");
  m_fake.SendKey(kLShift, WM_KEYDOWN);
  ASSERT_TRUE(keyboard::RemoveKeyHook());
  ASSERT_TRUE(keyboard::InstallKeyHook());
  m_fake.SendKey(kLAlt, WM_SYSKEYDOWN);
  m_fake.SendKey(kA, WM_SYSKEYDOWN);
  EXPECT_EQ(Count(kInsertSnapshotCall), 1);
}

TEST_F(KeyBoardHookTest, FailuresInsideTheHookNeverStopTheEvent) {
  ASSERT_TRUE(keyboard::InstallKeyHook());
  m_fake.log.FailOn("RtlMoveMemory", 1);
  EXPECT_EQ(m_fake.SendKey(kLShift, WM_KEYDOWN), kNextHookResult);
  EXPECT_FALSE(keyboard::State().m_shiftDown);
  m_fake.log.FailOn("CallNextHookEx", 1);
  EXPECT_EQ(m_fake.SendKey(kLShift, WM_KEYDOWN), 0);
  EXPECT_TRUE(keyboard::State().m_shiftDown);
  EXPECT_EQ(m_fake.log.Named("CallNextHookEx"),
            (std::vector<std::string>{"CallNextHookEx(81,0,256,record)",
                                      "CallNextHookEx(81,0,256,record)"}));
}

TEST_F(KeyBoardHookTest, AHookLeftInstalledNeverReachesAWindowThatIsGone) {
  ASSERT_TRUE(keyboard::InstallKeyHook());
  m_client.reset();
  m_fake.SendKey(kLShift, WM_KEYDOWN);
  m_fake.SendKey(kLAlt, WM_SYSKEYDOWN);
  EXPECT_EQ(m_fake.SendKey(kZ, WM_SYSKEYDOWN), kNextHookResult);
  EXPECT_TRUE(m_fake.log.Named("GetForegroundWindow").empty());
  EXPECT_EQ(m_fake.log.Named("CallNextHookEx").size(), 3u);
}

struct Key {
  std::uint32_t vk;
  Msg msg;
  std::int32_t nCode = 0;
};

struct KeySequenceCase {
  const char* name;
  std::u16string popLetter, captureLetter;
  std::vector<Key> keys;
  int pops, captures;
  bool shiftDownAfter, altDownAfter;
  bool pageLoaded = true;
  friend void PrintTo(const KeySequenceCase& c, std::ostream* os) { *os << c.name; }
};

class KeySequenceTest : public KeyBoardHookTest,
                        public ::testing::WithParamInterface<KeySequenceCase> {};

TEST_P(KeySequenceTest, FiresTheNamedActionAndPassesEveryEventOnUnchanged) {
  const KeySequenceCase& c = GetParam();
  ASSERT_TRUE(keyboard::InstallKeyHook());
  m_client->F_SetHotKeys(c.popLetter, c.captureLetter);
  m_fake.documentLoaded = c.pageLoaded;
  m_fake.log.Clear();

  std::vector<std::string> expectedPassedOn;
  for (const Key& k : c.keys) {
    LResult result = 0;
    ASSERT_NO_THROW(result = m_fake.SendKey(k.vk, k.msg, k.nCode));
    EXPECT_EQ(result, kNextHookResult);
    expectedPassedOn.push_back("CallNextHookEx(81," + std::to_string(k.nCode) + "," +
                               std::to_string(k.msg) + ",record)");
  }
  EXPECT_EQ(m_fake.log.Named("CallNextHookEx"), expectedPassedOn);
  // Every pop-up starts by asking which window is in front; nothing else here asks.
  EXPECT_EQ(Count("GetForegroundWindow()"), c.pops);
  EXPECT_EQ(Count(kInsertSnapshotCall), c.captures);
  EXPECT_EQ(keyboard::State().m_shiftDown, c.shiftDownAfter);
  EXPECT_EQ(keyboard::State().m_altDown, c.altDownAfter);
}

const KeySequenceCase kKeySequences[] = {
    {"ShiftThenAltThenLetterPopsAndReleasesClearBothFlags",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN},
      {kLAlt, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYUP},
      {kLAlt, WM_KEYUP},
      {kLShift, WM_KEYUP}},
     1,
     0,
     false,
     false},
    {"AltThenShiftThenCaptureLetterAsksForACapture",
     u"Z",
     u"A",
     {{kRAlt, WM_SYSKEYDOWN},
      {kRShift, WM_SYSKEYDOWN},
      {kA, WM_SYSKEYDOWN},
      {kA, WM_SYSKEYUP},
      {kRShift, WM_SYSKEYUP},
      {kRAlt, WM_KEYUP}},
     0,
     1,
     false,
     false},
    {"HeldHotKeyFiresOnEveryRepeat",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN},
      {kLAlt, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN}},
     3,
     0,
     true,
     true},
    {"ShiftAndLetterWithoutAltDoNothing",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kZ, WM_KEYDOWN}, {kZ, WM_SYSKEYDOWN}},
     0,
     0,
     true,
     false},
    {"AltAndLetterWithoutShiftDoNothing",
     u"Z",
     u"A",
     {{kLAlt, WM_SYSKEYDOWN}, {kZ, WM_SYSKEYDOWN}},
     0,
     0,
     false,
     true},
    {"PlainShiftMessagesWhileAltIsDownLeaveTheShiftFlag",
     u"Z",
     u"A",
     {{kLAlt, WM_SYSKEYDOWN}, {kLShift, WM_KEYDOWN}, {kZ, WM_SYSKEYDOWN}},
     0,
     0,
     false,
     true},
    {"SystemReleaseOfShiftWithoutAltLeavesTheShiftFlag",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLShift, WM_SYSKEYUP}},
     0,
     0,
     true,
     false},
    {"AltIsOnlySetBySystemDownAndClearedByPlainUp",
     u"Z",
     u"A",
     {{kLAlt, WM_KEYDOWN}, {kRAlt, WM_SYSKEYDOWN}, {kRAlt, WM_SYSKEYUP}, {kRAlt, WM_KEYDOWN}},
     0,
     0,
     false,
     true},
    {"PlainKeyDownOfTheLetterDoesNotFire",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kZ, WM_KEYDOWN}, {kZ, WM_SYSKEYUP}},
     0,
     0,
     true,
     true},
    {"EventsOtherThanActionsAreNotExamined",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN},
      {kLAlt, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN, 3},
      {kRShift, WM_KEYUP, 3}},
     0,
     0,
     true,
     true},
    {"EqualLettersOnlyPop",
     u"A",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kA, WM_SYSKEYDOWN}},
     1,
     0,
     true,
     true},
    {"LowerCaseLetterFiresOnF11AndNotOnItsLetterKey",
     u"z",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kZ, WM_SYSKEYDOWN}, {kF11, WM_SYSKEYDOWN}},
     1,
     0,
     true,
     true},
    {"OnlyTheFirstCharacterOfALetterCounts",
     u"ZQ",
     u"AB",
     {{kLShift, WM_KEYDOWN},
      {kLAlt, WM_SYSKEYDOWN},
      {kQ, WM_SYSKEYDOWN},
      {kB, WM_SYSKEYDOWN},
      {kZ, WM_SYSKEYDOWN},
      {kA, WM_SYSKEYDOWN}},
     1,
     1,
     true,
     true},
    {"EmptyPopLetterMatchesNothingAndTheCaptureLetterStillWorks",
     u"",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kZ, WM_SYSKEYDOWN}, {kA, WM_SYSKEYDOWN}},
     0,
     1,
     true,
     true},
    {"EmptyLettersMatchNothing",
     u"",
     u"",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kZ, WM_SYSKEYDOWN}, {kA, WM_SYSKEYDOWN}},
     0,
     0,
     true,
     true},
    {"CaptureWithoutAPageIsDroppedInsideTheHook",
     u"Z",
     u"A",
     {{kLShift, WM_KEYDOWN}, {kLAlt, WM_SYSKEYDOWN}, {kA, WM_SYSKEYDOWN}, {kA, WM_SYSKEYDOWN}},
     0,
     2,
     true,
     true,
     false},
};

INSTANTIATE_TEST_SUITE_P(HotKeys, KeySequenceTest, ::testing::ValuesIn(kKeySequences),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
