// The procedures that run for every message of the main window, for every key event on the
// desktop and for every navigation of the page. Each must stay a keyed lookup or a few
// comparisons, whatever else is registered, and allocate nothing where nothing is to be done.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "hooks/ClsWndHook.h"
#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"
#include "keyboard/KeyBoardHookForTests.h"

namespace corvane {
namespace {

// A platform that does nothing, so only the core's own work is measured.
class QuietProcedures : public platform::WindowProcedures {
 public:
  ProcAddress AddressOf(platform::CoreWndProc proc) override {
    return reinterpret_cast<ProcAddress>(proc);
  }
  ProcAddress SetWindowLongA(Handle, std::int32_t, ProcAddress) override { return 0x0B0B; }
  LResult CallWindowProcA(ProcAddress, Handle, Msg, WParam, LParam) override { return 0; }
};

class QuietKeyboard : public platform::KeyboardHook {
 public:
  ProcAddress AddressOf(platform::CoreHookProc proc) override {
    return reinterpret_cast<ProcAddress>(proc);
  }
  platform::HookHandle SetWindowsHookExW(std::int32_t, ProcAddress, std::intptr_t,
                                         std::uint32_t) override {
    return 0x51;
  }
  bool UnhookWindowsHookEx(platform::HookHandle) override { return true; }
  LResult CallNextHookEx(platform::HookHandle, std::int32_t, WParam, LParam) override { return 0; }
  void RtlMoveMemory(void* destination, std::intptr_t source, std::size_t length) override {
    std::memcpy(destination, reinterpret_cast<const void*>(source), length);
  }
};

class NoListener : public hooks::HookEvents {
 public:
  void OnHookRegMessage(Handle, Msg, WParam, LParam, bool&) override {}
};

// A message of the main window that raises no event, with `range(0)` windows registered.
void BM_SubWndProcUnregisteredMessage(benchmark::State& state) {
  hooks::WndHookManager::ResetForTests();
  QuietProcedures procedures;
  NoListener listener;
  std::vector<std::shared_ptr<hooks::ClsWndHook>> hooks;
  for (Handle h = 1; h <= state.range(0); ++h) {
    auto hook = std::make_shared<hooks::ClsWndHook>(procedures);
    hook->SetListener(&listener);
    hooks::ClsWndHook::SetWndHook(hook, h * 4096, true);
    hook->RegMessage(2025);
    hook->RegMessage(6);
    hooks.push_back(hook);
  }
  const Handle last = static_cast<Handle>(state.range(0) * 4096);
  {
    bench::AllocationsPerOp allocations(state);
    for (auto _ : state)
      benchmark::DoNotOptimize(hooks::WndHookManager::SubWndProc(last, 0x0200, 0, 0));
  }
  for (auto& hook : hooks) hook->DelWndHook();
  hooks::WndHookManager::ResetForTests();
}
BENCHMARK(BM_SubWndProcUnregisteredMessage)->Arg(1)->Arg(64)->Arg(1024);

// A key that is no hot key, passing through the desktop-wide hook.
void BM_LowLevelKeyboardProcPlainKey(benchmark::State& state) {
  keyboard::ResetForTests();
  QuietKeyboard api;
  keyboard::State().api = &api;
  platform::KBDLLHOOKSTRUCT record{};
  record.vkCode = 'Q';
  const auto lParam = reinterpret_cast<LParam>(&record);
  {
    bench::AllocationsPerOp allocations(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(keyboard::LowLevelKeyboardProc(0, platform::WM_KEYDOWN, lParam));
      benchmark::DoNotOptimize(keyboard::LowLevelKeyboardProc(0, platform::WM_KEYUP, lParam));
    }
  }
  keyboard::ResetForTests();
}
BENCHMARK(BM_LowLevelKeyboardProcPlainKey);

// The before-navigate event of a loaded main window, from the address the engine reports to
// the Cancel it hands back: a page's own navigation (range 0) and a "[CMD]" address that sets
// the hot-key letters (range 1).
void BM_BeforeNavigate2(benchmark::State& state) {
  hooks::WndHookManager::ResetForTests();
  keyboard::ResetForTests();
  {
    fake::FakePlatform fake;
    fake.raiseNavigationEvents = false;
    Client client(fake.Wiring());
    fake.Attach(client);
    client.Form_Load();
    const std::u16string url = state.range(0) == 0
                                   ? u"http://console.example/chat/session.php?id=1234&tab=2"
                                   : u"http://console.example/chat/[CMD]hotkey,Z,A";
    {
      bench::AllocationsPerOp allocations(state);
      for (auto _ : state) {
        bool cancel = false;
        client.wb_BeforeNavigate2(url, cancel);
        benchmark::DoNotOptimize(cancel);
      }
    }
    fake.events = nullptr;
  }
  hooks::WndHookManager::ResetForTests();
  keyboard::ResetForTests();
}
BENCHMARK(BM_BeforeNavigate2)->ArgName("command")->Arg(0)->Arg(1);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
