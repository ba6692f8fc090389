// The hot paths that go through the real engine and the real X server: a script call into a
// loaded page, and a key event from the X server through the keyboard hook into the core's hook
// procedure. They need an X display; without one nothing is measured and the binary says so.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "browser/Browser.h"
#include "keyboard/KeyBoardHookForTests.h"
#include "keys/XKeyboardHook.h"
#include "window/EventRelay.h"
// Xlib's macros (None above all) after every header of ours.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace corvane {
namespace {

// Runs the main loop until `done` or for at most `ms`; false on the time-out.
template <typename Done>
bool PumpUntil(Done done, guint ms) {
  bool late = false;
  const guint timeout = g_timeout_add(
      ms,
      +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &late);
  while (!done() && !late) g_main_context_iteration(nullptr, TRUE);
  if (!late) g_source_remove(timeout);
  return done();
}

// The shell's idle report into the side-by-side benchmark's page, loaded from its file: the
// script goes to the engine, the web process runs the page function, the done callback comes
// back, and ExecScript returns.
void BM_ScriptCallRoundTrip(benchmark::State& state) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_window_set_default_size(GTK_WINDOW(window), 303, 202);
  linuxwin::EventRelay relay;  // nothing attached: every navigation goes ahead
  {
    linuxwin::WebKitBrowser browser(relay, GTK_LAYOUT(layout), 0, 0, 4545, 3030);
    gtk_widget_show_all(window);
    browser.Navigate2(u"file://" CORVANE_BENCH_PAGE);
    const bool loaded = PumpUntil(
        [&] {
          const char* title = webkit_web_view_get_title(browser.View());
          return !webkit_web_view_is_loading(browser.View()) && title != nullptr &&
                 std::string(title) == "Service console";
        },
        10000);
    if (!loaded) {
      state.SkipWithError("the page did not load");
    } else {
      bench::AllocationsPerOp allocations(state);
      for (auto _ : state)
        browser.ExecScript(u"try{setIdleTime(123456);}catch(e){}", u"JavaScript");
    }
  }
  gtk_widget_destroy(window);
}
BENCHMARK(BM_ScriptCallRoundTrip)->Unit(benchmark::kMicrosecond);

int keyEvents = 0;
LResult CountKey(std::int32_t, WParam, LParam) noexcept {
  ++keyEvents;
  return 0;
}

// One plain key (Q) pressed and released, injected with XTEST: the X server's raw events reach
// the hook's connection, become the 20-byte record and go to the core's hook procedure (which
// tracks the modifiers and passes the event on), then to a counting procedure that tells the
// benchmark they have arrived.
void BM_KeyEventThroughTheXKeyboardHook(benchmark::State& state) {
  Display* injector = XOpenDisplay(nullptr);
  if (injector == nullptr) {
    state.SkipWithError("no X display");
    return;
  }
  const KeyCode q = XKeysymToKeycode(injector, XK_q);
  keyboard::ResetForTests();
  std::unique_ptr<platform::KeyboardHook> hook = linuxdesk::MakeKeyboardHook();
  keyboard::State().api = hook.get();
  const platform::HookHandle core = hook->SetWindowsHookExW(
      platform::WH_KEYBOARD_LL, hook->AddressOf(&keyboard::LowLevelKeyboardProc), 0, 0);
  const platform::HookHandle counter =
      hook->SetWindowsHookExW(platform::WH_KEYBOARD_LL, hook->AddressOf(&CountKey), 0, 0);
  if (core == 0 || counter == 0) {
    state.SkipWithError("no XInput2 raw key events");
  } else {
    bench::AllocationsPerOp allocations(state);
    for (auto _ : state) {
      const int before = keyEvents;
      XTestFakeKeyEvent(injector, q, True, CurrentTime);
      XTestFakeKeyEvent(injector, q, False, CurrentTime);
      XFlush(injector);
      if (!PumpUntil([&] { return keyEvents >= before + 2; }, 2000)) {
        state.SkipWithError("the key events did not arrive");
        break;
      }
    }
  }
  hook->UnhookWindowsHookEx(counter);
  hook->UnhookWindowsHookEx(core);
  keyboard::ResetForTests();
  XCloseDisplay(injector);
}
BENCHMARK(BM_KeyEventThroughTheXKeyboardHook)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::puts("corvane_linux_benchmarks: no X display (DISPLAY): nothing measured");
    return 0;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
