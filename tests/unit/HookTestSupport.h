#pragma once

// A hook object's listener that logs each event into the fake's call log, and a fixture with a
// fresh fake platform and registry per test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "fake/FakePlatform.h"
#include "hooks/ClsWndHook.h"
#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"

namespace corvane::hooks::testing {

class RecordingListener : public HookEvents {
 public:
  RecordingListener(fake::CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void OnHookRegMessage(Handle hWnd, Msg msg, WParam wParam, LParam lParam,
                        bool& isBlock) override {
    std::ostringstream args;
    args << hWnd << ',' << msg << ',' << wParam << ',' << lParam << ',' << isBlock;
    m_log.Call(m_name, args.str());
    ++events;
    if (action) action(msg, isBlock);
  }

  int events = 0;
  std::function<void(Msg, bool&)> action;

 private:
  fake::CallLog& m_log;
  std::string m_name;
};

class HookFixture : public ::testing::Test {
 protected:
  HookFixture() { WndHookManager::ResetForTests(); }
  ~HookFixture() override { WndHookManager::ResetForTests(); }

  std::shared_ptr<ClsWndHook> NewHook(HookEvents* listener) {
    auto hook = std::make_shared<ClsWndHook>(wiring.services.windowProcedures);
    hook->SetListener(listener);
    return hook;
  }
  ProcAddress SubWndProcAddress() {
    return wiring.services.windowProcedures.AddressOf(&WndHookManager::SubWndProc);
  }
  ProcAddress ProcOf(Handle hWnd) {
    auto it = fake.windowProcs.find(hWnd);
    return it == fake.windowProcs.end() ? fake::kOwnWndProc : it->second;
  }

  fake::FakePlatform fake;
  platform::Platform wiring = fake.Wiring();
  RecordingListener first{fake.log, "Event"};
  RecordingListener second{fake.log, "SecondEvent"};
};

}  // namespace corvane::hooks::testing
