#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "unit/HookTestSupport.h"

namespace corvane::hooks {
namespace {

using testing::HookFixture;

class ClsWndHookFilter : public HookFixture {};

// A registration step: a message number for RegMessage, or nothing for ClearReg.
using Step = std::optional<Msg>;

TEST_F(ClsWndHookFilter, RegistrationsDecideWhichMessagesRaiseTheEvent) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Msg> raising;  // of the probes 5, 6, -5, 2025
  };
  const Case cases[] = {
      {"nothing registered", {}, {}},
      {"every message", {0}, {5, 6, -5, 2025}},
      {"a number after every-message mode ends it", {0, 5}, {5}},
      {"the same number twice", {5, 5}, {5}},
      {"clearing keeps every-message mode", {0, std::nullopt}, {5, 6, -5, 2025}},
      {"clearing drops the numbers", {5, 2025, std::nullopt}, {}},
      {"negative numbers have their own key", {-5, 2025}, {-5, 2025}},
      {"every message again after numbers", {5, 0}, {5, 6, -5, 2025}},
  };
  for (const Case& c : cases) {
    auto hook = NewHook(&first);
    for (const Step& step : c.steps) {
      if (step)
        hook->RegMessage(*step);
      else
        hook->ClearReg();
    }
    std::vector<Msg> raised;
    for (const Msg probe : {5, 6, -5, 2025}) {
      const int before = first.events;
      EXPECT_TRUE(hook->DispatchMsg(0x1234, probe, 0, 0)) << c.name;
      if (first.events == before + 1) raised.push_back(probe);
      EXPECT_LE(first.events, before + 1) << c.name << ": one event per message";
    }
    EXPECT_EQ(raised, c.raising) << c.name;
  }
}

TEST_F(ClsWndHookFilter, PassesTheMessageThroughUnchangedAndBlocksOnRequest) {
  auto hook = NewHook(&first);
  hook->RegMessage(0);
  const WParam wide = static_cast<WParam>(0x12345678) * 16;  // needs more than 32 bits on 64-bit
  EXPECT_TRUE(hook->DispatchMsg(-7, 2025, wide, -wide));
  EXPECT_EQ(fake.log.Lines().back(),
            "Event(-7,2025," + std::to_string(wide) + "," + std::to_string(-wide) + ",0)");

  first.action = [](Msg, bool& isBlock) { isBlock = true; };
  EXPECT_FALSE(hook->DispatchMsg(1, 2, 3, 4));
}

TEST_F(ClsWndHookFilter, AFailingHandlerIsAbsorbedAndKeepsItsBlockRequest) {
  auto hook = NewHook(&first);
  hook->RegMessage(5);
  first.action = [](Msg, bool& isBlock) {
    isBlock = true;
    throw std::runtime_error("handler failed");
  };
  EXPECT_FALSE(hook->DispatchMsg(1, 5, 0, 0));
  first.action = [](Msg, bool&) { throw Failure("handler failed"); };
  EXPECT_TRUE(hook->DispatchMsg(1, 5, 0, 0));
}

TEST_F(ClsWndHookFilter, WithoutListenerNothingIsRaisedAndEverythingPasses) {
  auto hook = NewHook(nullptr);
  hook->RegMessage(0);
  EXPECT_TRUE(hook->DispatchMsg(1, 5, 0, 0));
  EXPECT_TRUE(fake.log.Lines().empty());
}

TEST_F(ClsWndHookFilter, TheFilterSurvivesDetaching) {
  auto hook = NewHook(&first);
  hook->RegMessage(6);
  ClsWndHook::SetWndHook(hook, fake.hwnd, true);
  hook->DelWndHook();
  EXPECT_EQ(hook->hWnd(), fake.hwnd);
  EXPECT_TRUE(hook->IsAfter());
  EXPECT_EQ(hook->PrevWndProc(), fake::kOwnWndProc);
  hook->DispatchMsg(fake.hwnd, 6, 0, 0);
  EXPECT_EQ(first.events, 1);
}

}  // namespace
}  // namespace corvane::hooks
