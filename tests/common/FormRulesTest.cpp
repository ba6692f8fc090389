// The form library's rules as both backends keep them: when deferred work runs, what an unload
// does and in which order, when a resize is worth an event, twips to pixels, the value controls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "common/EventRelay.h"
#include "common/FormUnload.h"
#include "common/FormValues.h"
#include "common/ResizeNotice.h"
#include "common/Twips.h"

namespace corvane::backend {
namespace {

// The window's events as far as these rules raise them; the unload handler is scripted.
struct Events final : platform::FormEvents {
  std::function<void(bool&)> onUnload = [](bool&) {};
  std::vector<std::string>* log = nullptr;
  void Form_Load() override {}
  void Form_Resize() override {}
  void Form_Unload(bool& cancel) override {
    log->push_back("unload asked");
    onUnload(cancel);
  }
  void Form_Terminate() override {}
  void c_timeout_Timer() override {}
  void c_flashTaskBar_Timer() override {}
  void subMenuSys_Click(std::int16_t) override {}
  void wb_BeforeNavigate2(const std::u16string&, bool&) override {}
  void m_captureKit_OnCaptured(const std::u16string&, const std::u16string&,
                               const std::u16string&) override {}
};

// A relay whose platform runs deferred work only when the test says the main loop got there.
struct LoopRelay final : EventRelayBase {
  bool scheduled = false;
  void ScheduleDeferred() override { scheduled = true; }
  void Loop() {
    scheduled = false;
    RunDeferred();
  }
};

struct FormRules : ::testing::Test {
  std::vector<std::string> log;
  Events events;
  LoopRelay relay;
  FormUnload unload;
  void SetUp() override {
    events.log = &log;
    relay.Attach(&events);
  }
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
};

TEST_F(FormRules, DeferredWorkWaitsForTheOutermostHandlerAndRunsInOrder) {
  relay.Enter([&] {
    relay.Enter([&] { relay.Defer(Note("first")); });
    EXPECT_FALSE(relay.scheduled) << "a handler is still on the stack";
    relay.Defer(Note("second"));
  });
  EXPECT_TRUE(relay.scheduled);
  // A nested loop inside a new handler gets to the work first: it still waits.
  relay.Enter([&] { relay.Loop(); });
  EXPECT_TRUE(log.empty());
  relay.Loop();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FormRules, WorkDeferredByDeferredWorkRunsInTheSameTurnAndFailuresStayInside) {
  relay.Defer([&] {
    relay.Defer(Note("follow-up"));
    throw Failure("dropped");
  });
  relay.Loop();
  EXPECT_EQ(log, (std::vector<std::string>{"follow-up"}));
  EXPECT_FALSE(relay.scheduled);
}

TEST_F(FormRules, AnUnloadThatGoesThroughRunsTheActionsLeavesTheScreenAndDestroysLater) {
  unload.AddAction(Note("timers go"));
  unload.AddAction([] { throw Failure("a failing action does not stop the others"); });
  unload.AddAction(Note("controls go"));
  EXPECT_TRUE(unload.Run(relay, Note("hidden"), Note("destroyed")));
  EXPECT_FALSE(unload.Loaded());
  EXPECT_EQ(log, (std::vector<std::string>{"unload asked", "timers go", "controls go", "hidden"}));
  relay.Loop();
  EXPECT_EQ(log.back(), "destroyed");
  // Unloaded once: a later request asks nobody.
  log.clear();
  EXPECT_FALSE(unload.Run(relay, Note("hidden"), Note("destroyed")));
  EXPECT_TRUE(log.empty());
}

TEST_F(FormRules, ACancelledUnloadKeepsTheWindowAndARequestInsideTheHandlerIsTheSameOne) {
  int asked = 0;
  events.onUnload = [&](bool& cancel) {
    ++asked;
    EXPECT_FALSE(unload.Run(relay, Note("hidden"), Note("destroyed")));
    cancel = true;
  };
  EXPECT_FALSE(unload.Run(relay, Note("hidden"), Note("destroyed")));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(unload.Loaded());
  relay.Loop();
  EXPECT_EQ(log, (std::vector<std::string>{"unload asked"}));
}

TEST_F(FormRules, AWindowDestroyedWhileItsUnloadHandlerRunsIsNotUnloadedAgain) {
  events.onUnload = [&](bool&) { unload.Ended(); };
  EXPECT_FALSE(unload.Run(relay, Note("hidden"), Note("destroyed")));
  EXPECT_EQ(log, (std::vector<std::string>{"unload asked"}));
}

TEST(ResizeNotice, OnlyAChangeOfClientSizeOrStateIsWorthAnEvent) {
  ResizeNotice notice;
  EXPECT_TRUE(notice.Changed({300, 200, WindowState::Normal}));
  EXPECT_FALSE(notice.Changed({300, 200, WindowState::Normal}));
  EXPECT_TRUE(notice.Changed({300, 201, WindowState::Normal}));
  EXPECT_TRUE(notice.Changed({300, 201, WindowState::Maximized}));
  EXPECT_FALSE(notice.Changed({300, 201, WindowState::Maximized}));
}

TEST(Twips, RoundToTheNearestPixelWithHalvesAwayFromZero) {
  struct Case {
    std::int32_t twips;
    int pixels;
  };
  for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{22, 1}, Case{23, 2},
                       Case{-7, 0}, Case{-8, -1}, Case{4545, 303}, Case{2147483647, 143165576},
                       Case{-2147483647 - 1, -143165577}})
    EXPECT_EQ(ToPixels(c.twips), c.pixels) << c.twips;
  EXPECT_EQ(ToTwips(303), 4545);
}

TEST(ItemMenu, ItemsAreReachedByIndexAndAMissingOneFails) {
  ItemMenu menu(u"sys", {u"View", u"Quit"});
  menu.SetItemCaption(1, u"Exit");
  EXPECT_EQ(menu.Items(), (std::vector<std::u16string>{u"View", u"Exit"}));
  EXPECT_THROW(menu.SetItemCaption(2, u"x"), Failure);
  EXPECT_THROW(menu.SetItemCaption(-1, u"x"), Failure);
  menu.SetCaption(u"menu");
  EXPECT_EQ(menu.Caption(), u"menu");
}

}  // namespace
}  // namespace corvane::backend
