#include "base/Log.h"
#include "base/LogForTests.h"

#include <gtest/gtest.h>

#include "base/Failure.h"
#include "base/Guard.h"

#include <string>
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

TEST_F(LogTest, ErrorsAlwaysTheRestOnlyAtTheirThreshold) {
  log::Error("a", "broken");
  log::Debug("b", "detail");
  log::SetThreshold(log::Level::Debug);
  log::Debug("b", "detail");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"corvane: error: a: broken", "corvane: debug: b: detail"}));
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
  EXPECT_EQ(log::ThresholdFromText("debug"), log::Level::Debug);
  EXPECT_EQ(log::ThresholdFromText("info"), log::Level::Info);
  EXPECT_EQ(log::ThresholdFromText("warning"), log::Level::Warning);
  EXPECT_EQ(log::ThresholdFromText(""), log::Level::Error);
  EXPECT_EQ(log::ThresholdFromText("DEBUG!"), log::Level::Error);
}

}  // namespace
}  // namespace corvane
