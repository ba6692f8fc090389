#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "browser/BrowserRules.h"

namespace corvane::linuxwin {
namespace {

using std::chrono::seconds;

TEST(BrowserRules, ACrashReloadsAtMostThreeTimesAMinute) {
  const SteadyTime t0{std::chrono::hours(1)};
  struct Case {
    std::vector<int> earlier;  // seconds after t0
    int now;
    AfterCrash wanted;
  };
  const Case cases[] = {
      {{}, 0, AfterCrash::Reload},
      {{0}, 1, AfterCrash::Reload},
      {{0, 1}, 2, AfterCrash::Reload},
      {{0, 1, 2}, 3, AfterCrash::GiveUp},  // the fourth within a minute
      {{0, 1, 2}, 59, AfterCrash::GiveUp},
      {{0, 1, 2}, 60, AfterCrash::Reload},  // the first has aged out
      {{0, 30, 50}, 61, AfterCrash::Reload},
      {{2, 0, 1}, 3, AfterCrash::GiveUp},  // in any order
      {{0, 10, 20, 30, 40}, 45, AfterCrash::GiveUp},
      {{0, 10, 20, 30, 40}, 95, AfterCrash::Reload},  // only 40 is recent
  };
  for (const Case& c : cases) {
    std::vector<SteadyTime> earlier;
    for (int s : c.earlier) earlier.push_back(t0 + seconds(s));
    EXPECT_EQ(c.wanted, DecideAfterCrash(earlier, t0 + seconds(c.now))) << c.now;
  }
}

TEST(BrowserRules, RetriesBackOffFromTwoSecondsToAMinute) {
  const std::pair<int, int> cases[] = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                       {5, 32}, {6, 60}, {7, 60}, {1000, 60}};
  for (auto [attempt, wanted] : cases) EXPECT_EQ(seconds(wanted), RetryDelay(attempt)) << attempt;
}

TEST(BrowserRules, OnlyTheEnginesOwnSchemesAreEverTriedAgain) {
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"http://a.example/", true}, {"HTTPS://a.example/", true}, {"file:///x.html", true},
      {"data:text/html,x", true},  {"about:blank", true},        {"blob:http://a/1", true},
      {"ftp://127.0.0.1/", false}, {"gopher://x/", false},       {"localhost:x8080", false},
      {"c:\\pages\\x.htm", false}, {"no scheme", false},         {"", false},
      {"httpx://a/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineOpensScheme(c.address), c.opened) << c.address;
}

TEST(BrowserRules, AnEmptyPageCommittedForAnotherAddressIsTheEnginesRefusal) {
  EXPECT_TRUE(EngineReplacedWithBlank("http://127.0.0.1:9/?v=vista&ver=107", "about:blank"));
  EXPECT_FALSE(EngineReplacedWithBlank("about:blank", "about:blank"));  // the page asked for it
  EXPECT_FALSE(EngineReplacedWithBlank("about:blank#x", "about:blank"));
  EXPECT_FALSE(EngineReplacedWithBlank("", "about:blank"));  // no load of ours under way
  EXPECT_FALSE(EngineReplacedWithBlank("http://a.example/", "http://a.example/"));
  EXPECT_FALSE(EngineReplacedWithBlank("http://a.example/", "about:blank?x"));
}

TEST(BrowserRules, ReloadAndZoomKeys) {
  struct Case {
    KeyPress key;
    KeyAction wanted;
  };
  const Case cases[] = {
      {{GDK_KEY_F5, false, false, false}, KeyAction::Reload},
      {{GDK_KEY_F5, false, true, false}, KeyAction::Reload},
      {{GDK_KEY_r, true, false, false}, KeyAction::Reload},
      {{GDK_KEY_R, true, true, false}, KeyAction::ReloadBypassingCache},
      {{GDK_KEY_r, false, false, false}, KeyAction::None},  // typing an r
      {{GDK_KEY_r, true, false, true}, KeyAction::None},    // Ctrl+Alt+R is someone else's
      {{GDK_KEY_plus, true, true, false}, KeyAction::ZoomIn},
      {{GDK_KEY_equal, true, false, false}, KeyAction::ZoomIn},
      {{GDK_KEY_KP_Add, true, false, false}, KeyAction::ZoomIn},
      {{GDK_KEY_minus, true, false, false}, KeyAction::ZoomOut},
      {{GDK_KEY_KP_Subtract, true, false, false}, KeyAction::ZoomOut},
      {{GDK_KEY_0, true, false, false}, KeyAction::ZoomReset},
      {{GDK_KEY_KP_0, true, false, false}, KeyAction::ZoomReset},
      {{GDK_KEY_0, false, false, false}, KeyAction::None},
      {{GDK_KEY_plus, false, true, false}, KeyAction::None},
      {{GDK_KEY_z, true, false, false}, KeyAction::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.wanted, KeyActionOf(c.key)) << c.key.keyval << " ctrl " << c.key.control;
}

TEST(BrowserRules, ReturnAndEnterPressTheShellPagesButtonWithoutCtrlOrAlt) {
  const struct {
    KeyPress key;
    bool presses;
  } cases[] = {
      {{GDK_KEY_Return, false, false, false}, true},
      {{GDK_KEY_KP_Enter, false, false, false}, true},
      {{GDK_KEY_ISO_Enter, false, false, false}, true},
      {{GDK_KEY_Return, false, true, false}, true},
      {{GDK_KEY_Return, true, false, false}, false},
      {{GDK_KEY_Return, false, false, true}, false},
      {{GDK_KEY_space, false, false, false}, false},
      {{GDK_KEY_r, false, false, false}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.presses, PressesShellPageButton(c.key)) << c.key.keyval;
}

TEST(BrowserRules, ZoomStepsStopAtTheirEnds) {
  EXPECT_DOUBLE_EQ(1.1, ZoomAfter(KeyAction::ZoomIn, 1.0));
  EXPECT_DOUBLE_EQ(0.9, ZoomAfter(KeyAction::ZoomOut, 1.0));
  EXPECT_DOUBLE_EQ(3.0, ZoomAfter(KeyAction::ZoomIn, 3.0));
  EXPECT_DOUBLE_EQ(0.5, ZoomAfter(KeyAction::ZoomOut, 0.5));
  EXPECT_DOUBLE_EQ(1.25, ZoomAfter(KeyAction::ZoomIn, 1.15));  // off the steps: the next one
  EXPECT_DOUBLE_EQ(1.0, ZoomAfter(KeyAction::ZoomReset, 2.5));
  EXPECT_DOUBLE_EQ(1.75, ZoomAfter(KeyAction::None, 1.75));
}

}  // namespace
}  // namespace corvane::linuxwin
