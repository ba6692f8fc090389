#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "unit/HookTestSupport.h"

namespace corvane::hooks {
namespace {

using testing::HookFixture;

constexpr Handle kSecondWindow = 0x2222;

// Another procedure that a window may have had before it was subclassed.
fake::CallLog* g_otherProcLog = nullptr;
LResult OtherWndProc(Handle hWnd, Msg msg, WParam, LParam) {
  if (g_otherProcLog)
    g_otherProcLog->Call("OtherWndProc", std::to_string(hWnd) + "," + std::to_string(msg));
  return 77;
}

class WndHookRegistry : public HookFixture {
 protected:
  WndHookRegistry() {
    g_otherProcLog = &fake.log;
    fake.ownWndProcResult = 42;
  }
  ~WndHookRegistry() override { g_otherProcLog = nullptr; }

  std::shared_ptr<ClsWndHook> Attached(HookEvents* listener, Handle hWnd, bool isAfter) {
    auto hook = NewHook(listener);
    hook->RegMessage(0);
    ClsWndHook::SetWndHook(hook, hWnd, isAfter);
    return hook;
  }
  std::vector<std::string> Writes() { return fake.log.Named("SetWindowLongA"); }
};

TEST_F(WndHookRegistry, ZeroHandleRegistersNothingAndTouchesNoWindow) {
  auto hook = Attached(&first, 0, true);
  EXPECT_EQ(hook->hWnd(), 0);
  EXPECT_TRUE(hook->IsAfter());
  EXPECT_FALSE(WndHookManager::IsRegistered(*hook));
  hook->DelWndHook();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(WndHookRegistry, SubclassesOnceAndRestoresOnRemoval) {
  auto hook = Attached(&first, fake.hwnd, true);
  ClsWndHook::SetWndHook(hook, fake.hwnd, true);
  EXPECT_EQ(Writes(), std::vector<std::string>{"SetWindowLongA(4660,-4,core)"});
  EXPECT_EQ(ProcOf(fake.hwnd), SubWndProcAddress());
  EXPECT_EQ(hook->PrevWndProc(), fake::kOwnWndProc);
  EXPECT_EQ(WndHookManager::Count(), 1u);

  hook->DelWndHook();
  hook->DelWndHook();
  EXPECT_EQ(Writes(), (std::vector<std::string>{"SetWindowLongA(4660,-4,core)",
                                                "SetWindowLongA(4660,-4,own)"}));
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
  EXPECT_EQ(WndHookManager::Count(), 0u);
  EXPECT_EQ(hook->PrevWndProc(), fake::kOwnWndProc);  // fields keep their values

  // Registered again later: a fresh previous procedure is read.
  ClsWndHook::SetWndHook(hook, fake.hwnd, true);
  EXPECT_EQ(ProcOf(fake.hwnd), SubWndProcAddress());
  EXPECT_EQ(hook->PrevWndProc(), fake::kOwnWndProc);
}

TEST_F(WndHookRegistry, RemovingAnObjectNeverRegisteredWritesNothing) {
  auto hook = NewHook(&first);
  hook->DelWndHook();
  WndHookManager::RemoveClsHook(*hook);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(WndHookRegistry, FailedSubclassingStillRegistersAndRemovalWritesNothing) {
  fake.setWindowLongFails = true;
  auto hook = Attached(&first, fake.hwnd, true);
  EXPECT_EQ(hook->PrevWndProc(), 0);
  EXPECT_TRUE(WndHookManager::IsRegistered(*hook));
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42);  // the window kept its own procedure
  EXPECT_EQ(first.events, 0);
  hook->DelWndHook();
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_FALSE(WndHookManager::IsRegistered(*hook));
}

TEST_F(WndHookRegistry, BeforeModeBlockedMessageReturnsZeroAndSkipsTheOwnProcedure) {
  auto hook = Attached(&first, fake.hwnd, false);
  first.action = [](Msg msg, bool& isBlock) { isBlock = msg == 6; };
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 1, 0), 0);
  EXPECT_TRUE(fake.log.Named("OwnWndProc").empty());

  fake.log.Clear();
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 2025, 0, 514), 42);
  EXPECT_EQ(fake.log.Lines(), (std::vector<std::string>{"Event(4660,2025,0,514,0)",
                                                        "CallWindowProcA(own,4660,2025,0,514)",
                                                        "OwnWndProc(4660,2025,0,514)"}));
}

TEST_F(WndHookRegistry, AfterModeRunsTheOwnProcedureFirstAndIgnoresBlocking) {
  auto hook = Attached(&first, fake.hwnd, true);
  first.action = [](Msg, bool& isBlock) { isBlock = true; };
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 2025, 0, 514), 42);
  EXPECT_EQ(fake.log.Named("OwnWndProc").size(), 1u);
  EXPECT_LT(fake.log.Find("OwnWndProc(4660,2025,0,514)"),
            fake.log.Find("Event(4660,2025,0,514,0)"));
}

TEST_F(WndHookRegistry, ASecondSetWndHookChangesOnlyTheMode) {
  auto hook = Attached(&first, fake.hwnd, false);
  first.action = [](Msg, bool& isBlock) { isBlock = true; };
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 0);
  ClsWndHook::SetWndHook(hook, fake.hwnd, true);
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42);
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(WndHookManager::Count(), 1u);
}

TEST_F(WndHookRegistry, MessageForAWindowWithoutEntryReturnsZeroAndCallsNothing) {
  EXPECT_EQ(WndHookManager::SubWndProc(0x999, 6, 0, 0), 0);
  EXPECT_TRUE(fake.log.Lines().empty());
}

TEST_F(WndHookRegistry, ARegisteredObjectOutlivesItsOwnerUntilRemoved) {
  auto hook = Attached(&first, fake.hwnd, true);
  std::weak_ptr<ClsWndHook> weak = hook;
  hook.reset();
  ASSERT_FALSE(weak.expired());
  fake.SendMessage(fake.hwnd, 6, 0, 0);
  EXPECT_EQ(first.events, 1);
  weak.lock()->DelWndHook();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
}

// The handler removes the registration and its owner lets go while the message is dispatched:
// the invocation finishes with the object it started with, and later messages go straight to
// the window's own procedure.
TEST_F(WndHookRegistry, HandlerRemovingTheHookFinishesItsMessage) {
  for (const bool isAfter : {false, true}) {
    fake.log.Clear();
    auto hook = Attached(&first, fake.hwnd, isAfter);
    std::weak_ptr<ClsWndHook> weak = hook;
    LResult nested = -1;
    first.action = [&](Msg, bool&) {
      if (!hook) return;
      hook->DelWndHook();
      hook.reset();
      EXPECT_FALSE(weak.expired()) << "the invocation keeps its own reference";
      nested = fake.SendMessage(fake.hwnd, 7, 0, 0);
    };
    EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42) << isAfter;
    EXPECT_TRUE(weak.expired()) << isAfter;
    EXPECT_EQ(nested, 42) << isAfter;
    EXPECT_EQ(
        fake.log.Named("OwnWndProc"),
        (isAfter ? std::vector<std::string>{"OwnWndProc(4660,6,0,0)", "OwnWndProc(4660,7,0,0)"}
                 : std::vector<std::string>{"OwnWndProc(4660,7,0,0)", "OwnWndProc(4660,6,0,0)"}))
        << isAfter;
    EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
    EXPECT_EQ(WndHookManager::Count(), 0u);
    first.events = 0;
  }
}

TEST_F(WndHookRegistry, NestedMessagesEachGetTheirOwnBlockFlag) {
  auto hook = Attached(&first, fake.hwnd, false);
  first.action = [&](Msg msg, bool& isBlock) {
    if (msg == 6) {
      EXPECT_EQ(fake.SendMessage(fake.hwnd, 7, 0, 0), 0);
      EXPECT_FALSE(isBlock);
    } else {
      isBlock = true;
    }
  };
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42);
  EXPECT_EQ(fake.log.Named("OwnWndProc"), std::vector<std::string>{"OwnWndProc(4660,6,0,0)"});
}

TEST_F(WndHookRegistry, SecondObjectForARegisteredWindowIsNotInstalledAndCannotRemoveTheFirst) {
  auto firstHook = Attached(&first, fake.hwnd, true);
  auto secondHook = Attached(&second, fake.hwnd, false);
  EXPECT_EQ(secondHook->PrevWndProc(), 0);
  EXPECT_FALSE(WndHookManager::IsRegistered(*secondHook));

  secondHook->DelWndHook();
  secondHook.reset();  // its end of life must not touch the first object's entry either
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(ProcOf(fake.hwnd), SubWndProcAddress());
  fake.SendMessage(fake.hwnd, 6, 0, 0);
  EXPECT_EQ(first.events, 1);
  EXPECT_EQ(second.events, 0);

  firstHook->DelWndHook();
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
}

TEST_F(WndHookRegistry, ObjectGivenHandleZeroLaterStillRestoresItsWindow) {
  auto hook = Attached(&first, fake.hwnd, true);
  ClsWndHook::SetWndHook(hook, 0, true);
  EXPECT_TRUE(WndHookManager::IsRegistered(*hook));
  fake.SendMessage(fake.hwnd, 6, 0, 0);
  EXPECT_EQ(first.events, 1);
  hook->DelWndHook();
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
  EXPECT_EQ(WndHookManager::Count(), 0u);
  EXPECT_EQ(Writes().back(), "SetWindowLongA(4660,-4,own)");
}

TEST_F(WndHookRegistry, ObjectMovedToAnotherWindowGivesTheFirstItsProcedureBack) {
  fake.windowProcs[kSecondWindow] = reinterpret_cast<ProcAddress>(&OtherWndProc);
  auto hook = Attached(&first, fake.hwnd, true);
  ClsWndHook::SetWndHook(hook, kSecondWindow, true);
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
  EXPECT_EQ(ProcOf(kSecondWindow), SubWndProcAddress());
  EXPECT_EQ(WndHookManager::Count(), 1u);

  fake.log.Clear();
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42);
  EXPECT_EQ(fake.SendMessage(kSecondWindow, 6, 0, 0), 77);
  EXPECT_EQ(fake.log.Named("OwnWndProc"), std::vector<std::string>{"OwnWndProc(4660,6,0,0)"});
  EXPECT_EQ(fake.log.Named("OtherWndProc"), std::vector<std::string>{"OtherWndProc(8738,6)"});
  EXPECT_EQ(first.events, 1);

  hook->DelWndHook();
  EXPECT_EQ(ProcOf(kSecondWindow), reinterpret_cast<ProcAddress>(&OtherWndProc));
}

TEST_F(WndHookRegistry, ObjectPointedAtAWindowOfAnotherObjectStaysWhereItWas) {
  fake.windowProcs[kSecondWindow] = reinterpret_cast<ProcAddress>(&OtherWndProc);
  auto firstHook = Attached(&first, fake.hwnd, true);
  auto secondHook = Attached(&second, kSecondWindow, true);
  ClsWndHook::SetWndHook(firstHook, kSecondWindow, true);
  EXPECT_EQ(WndHookManager::Count(), 2u);

  fake.log.Clear();
  EXPECT_EQ(fake.SendMessage(fake.hwnd, 6, 0, 0), 42);
  EXPECT_EQ(fake.log.Named("OwnWndProc"), std::vector<std::string>{"OwnWndProc(4660,6,0,0)"});
  EXPECT_EQ(fake.log.Lines().back(), "Event(4660,6,0,0,0)");

  firstHook->DelWndHook();
  EXPECT_EQ(ProcOf(fake.hwnd), fake::kOwnWndProc);
  EXPECT_EQ(ProcOf(kSecondWindow), SubWndProcAddress());
  secondHook->DelWndHook();
  EXPECT_EQ(ProcOf(kSecondWindow), reinterpret_cast<ProcAddress>(&OtherWndProc));
}

TEST_F(WndHookRegistry, PreviousProcedureAddressesKeepAllTheirBits) {
  const ProcAddress wide =
      static_cast<ProcAddress>(sizeof(ProcAddress) == 8 ? 0x7FF612345678 : 0x12345678);
  fake.windowProcs[fake.hwnd] = wide;  // never called: no message is sent in this test
  auto hook = Attached(&first, fake.hwnd, true);
  EXPECT_EQ(hook->PrevWndProc(), wide);
  hook->DelWndHook();
  EXPECT_EQ(ProcOf(fake.hwnd), wide);
}

}  // namespace
}  // namespace corvane::hooks
