#include "base/Log.h"
#include "base/LogForTests.h"

#include <gtest/gtest.h>

#include "base/Failure.h"
#include "base/Guard.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

struct LogTest : ::testing::Test {
  void SetUp() override {
    log::ResetForTests();
    log::SetSink({[this](log::Level, std::string_view line) { lines.emplace_back(line); },
                  [this] { return now; }});
  }
  void TearDown() override { log::ResetForTests(); }

  std::vector<std::string> lines;
  std::chrono::steady_clock::time_point now{};
};

TEST_F(LogTest, ErrorsAndWarningsByDefaultTheRestOnlyAtTheirThreshold) {
  log::Error("a", "broken");
  log::Warning("w", "console away");
  log::Info("i", "picked");
  log::Debug("b", "detail");
  log::SetThreshold(log::Level::Debug);
  log::Debug("b", "detail");
  log::SetThreshold(log::Level::Error);
  log::Warning("w2", "not written");
  log::Error("a2", "still written");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "corvane: error: a: broken", "corvane: warning: w: console away",
                       "corvane: debug: b: detail", "corvane: error: a2: still written"}));
}

TEST_F(LogTest, RepeatsOfAKindAreHeldBackAndCounted) {
  log::Error("tray", "one");
  now += std::chrono::seconds(1);
  log::Error("tray", "two");
  log::Error("other", "x");
  now += std::chrono::seconds(10);
  log::Error("tray", "three");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"corvane: error: tray: one", "corvane: error: other: x",
                                      "corvane: error: tray: three (1 more like it held back)"}));
}

TEST_F(LogTest, WarningsOfAKindNeverHoldBackItsError) {
  log::Warning("browser.crash", "reloading");
  log::Warning("browser.crash", "reloading");
  log::Error("browser.crash", "given up");
  log::Error("browser.crash", "given up");
  now += std::chrono::seconds(10);
  log::Warning("browser.crash", "reloading");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "corvane: warning: browser.crash: reloading",
                       "corvane: error: browser.crash: given up",
                       "corvane: warning: browser.crash: reloading (1 more like it held back)"}));
}

TEST_F(LogTest, WhatTheGuardsDropIsWrittenAtDebugOncePerDescription) {
  guarded([] { throw Failure("no document"); });
  EXPECT_TRUE(lines.empty()) << "nothing below the threshold";
  log::SetThreshold(log::Level::Debug);
  guarded([] { throw Failure("no document"); });
  EXPECT_EQ(0, trapped(0, []() -> int { throw Failure("no document"); }));
  trapped([] { throw Failure("not a number"); });
  EXPECT_TRUE(guardedTest([]() -> bool { throw 7; }));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "corvane: debug: dropped: no document: skipped, as the shell does",
                       "corvane: debug: dropped: not a number: skipped, as the shell does",
                       "corvane: debug: dropped: a failure without description: skipped, as the "
                       "shell does"}));
}

TEST_F(LogTest, OnceWritesAKindOnlyOnce) {
  now += std::chrono::hours(1);
  log::Once(log::Level::Error, "idle.source", "picked X");
  now += std::chrono::hours(1);
  log::Once(log::Level::Error, "idle.source", "picked Y");
  EXPECT_EQ(lines, (std::vector<std::string>{"corvane: error: idle.source: picked X"}));
}

TEST(LogThreshold, FromText) {
  const struct {
    std::string_view text;
    log::Level level;
  } cases[] = {
      {"debug", log::Level::Debug},     {"info", log::Level::Info},
      {"warning", log::Level::Warning}, {"error", log::Level::Error},
      {"", log::Level::Warning},        {"DEBUG!", log::Level::Warning},
      {"Error", log::Level::Warning},   {"errors", log::Level::Warning},
  };
  for (const auto& c : cases) EXPECT_EQ(log::ThresholdFromText(c.text), c.level) << c.text;
}

TEST(LogJournal, StandardErrorIsTheJournalOnlyWhenDeviceAndInodeBothMatch) {
  const struct {
    std::string_view journalStream;
    bool matches;  // against device 8, inode 123456
  } cases[] = {
      {"8:123456", true},
      {"8:123457", false},  // another stream of the journal: stderr was redirected
      {"9:123456", false},
      {"", false},  // not started by systemd
      {"8", false},
      {"8:", false},
      {":123456", false},
      {"8:123456 ", false},
      {" 8:123456", false},
      {"+8:123456", false},
      {"8:123456:1", false},
      {"0x8:123456", false},
      {"8:99999999999999999999999", false},  // past 64 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(log::IsJournalStream(c.journalStream, 8, 123456), c.matches) << c.journalStream;
  // dev_t is 64 bits on Linux: a large device number still matches.
  EXPECT_TRUE(log::IsJournalStream("18446744073709551615:1", 18446744073709551615u, 1));
}

TEST_F(LogTest, WithThePriorityPrefixEachLineStartsWithItsSyslogPriority) {
  log::SetThreshold(log::Level::Debug);
  log::SetPriorityPrefix(true);
  log::Error("e", "x");
  log::Warning("w", "x");
  log::Info("i", "x");
  log::Debug("d", "x");
  log::SetPriorityPrefix(false);
  log::Warning("plain", "x");
  EXPECT_EQ(lines, (std::vector<std::string>{"<3>corvane: error: e: x", "<4>corvane: warning: w: x",
                                             "<6>corvane: info: i: x", "<7>corvane: debug: d: x",
                                             "corvane: warning: plain: x"}));
}

}  // namespace
}  // namespace corvane
