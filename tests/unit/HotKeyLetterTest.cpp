#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "keyboard/KeyBoardHookModule.h"
#include "unit/ClientTestSupport.h"

namespace corvane {
namespace {

struct LetterCase {
  const char* name;
  std::u16string letter;
  bool doubleByte;
  std::optional<std::int16_t> code;
  friend void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name; }
};

class HotKeyLetterTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(HotKeyLetterTest, NamesTheCodeOfItsFirstCharacterInTheAnsiCodePage) {
  const LetterCase& c = GetParam();
  fake::FakePlatform fake;
  fake.doubleByteCodePage = c.doubleByte;
  EXPECT_EQ(keyboard::LetterCode(fake.Wiring().services.codePage, c.letter), c.code);
}

// U+4E2D is the lead byte 0x81 and the trail byte 0x6D in the fake's double-byte code page.
const LetterCase kLetters[] = {
    {"CapitalLetterIsItsKey", u"Z", false, 90},
    {"DigitIsItsKey", u"7", false, 55},
    {"LowerCaseIsNotFolded", u"z", false, 122},
    {"FurtherCharactersAreIgnored", u"AZ", false, 65},
    {"EmptyLetterNamesNothing", u"", false, std::nullopt},
    {"UpperHalfOfASingleByteCodePage", u"\u00E9", false, 0xE9},
    {"CharacterTheCodePageLacksIsItsReplacement", u"\u4E2D", false, '?'},
    {"DoubleByteCharacterIsBothBytes", u"\u4E2Dx", true, static_cast<std::int16_t>(0x816D)},
};

INSTANTIATE_TEST_SUITE_P(Letters, HotKeyLetterTest, ::testing::ValuesIn(kLetters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HotKeyLetters, SetHotKeysStoresBothTextsUnchanged) {
  fake::FakePlatform fake;
  Client client(fake.Wiring());
  client.F_SetHotKeys(u"q%20", u"");
  EXPECT_EQ(client.m_popHotKey, u"q%20");
  EXPECT_EQ(client.m_snapshotHotKey, u"");
}

// A desktop that binds the chords instead of observing keys learns the codes from the core.
using HotKeysTold = testing::ClientFixture;

TEST_F(HotKeysTold, AtLoadAfterTheHookAndOnEveryChangeOfTheLetters) {
  Create();
  client().Form_Load();
  testing::ExpectPrefixesInOrder(fake.log, {"SetWindowsHookExW(13,proc,", "HotKeysChanged(90,65)",
                                            "Shell_NotifyIconA(0,488)"});
  const struct {
    std::u16string pop, capture;
    std::string told;
  } cases[] = {
      {u"Q", u"W", "HotKeysChanged(81,87)"},
      {u"", u"z", "HotKeysChanged(0,122)"},  // an empty letter names no key
      {u"AB", u"A", "HotKeysChanged(65,65)"},
  };
  for (const auto& c : cases) {
    fake.log.Clear();
    client().F_SetHotKeys(c.pop, c.capture);
    EXPECT_EQ(fake.log.Named("HotKeysChanged"), std::vector<std::string>{c.told});
  }
}

TEST_F(HotKeysTold, APlatformThatFailsToHearItStillGetsTheLettersChanged) {
  Loaded();
  fake.log.FailOn("HotKeysChanged");
  client().F_SetHotKeys(u"Q", u"W");
  EXPECT_EQ(client().m_popHotKey, u"Q");
  EXPECT_EQ(client().m_snapshotHotKey, u"W");
}

}  // namespace
}  // namespace corvane
