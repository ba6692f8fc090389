#pragma once

// The browser's own decisions, as values in and out: when to reload after a crash, when to try
// an unreachable console again, which keys do what.

#include <chrono>
#include <string_view>
#include <vector>

namespace corvane::linuxwin {

using SteadyTime = std::chrono::steady_clock::time_point;

// After the web process ended unexpectedly: load the page again, or stop and say so. A page that
// keeps taking its process down would otherwise crash in a loop.
enum class AfterCrash { Reload, GiveUp };
inline constexpr int kReloadsPerMinute = 3;
// `earlier` are the times of the crashes before this one (at `now`), in any order.
AfterCrash DecideAfterCrash(const std::vector<SteadyTime>& earlier, SteadyTime now);

// The wait before the `attempt`-th (from 1) automatic retry of an unreachable console: 2 s,
// then doubling, at most 60 s.
std::chrono::seconds RetryDelay(int attempt);

// Why the engine refuses an address for good: the shell shows its own page and does not retry.
enum class EngineRefusal { BlockedPort, UnsupportedScheme };

// Whether the engine opens addresses of the scheme `address` starts with at all. A load of any
// other scheme (ftp, gopher, a typo) fails at every attempt, so it is never retried.
bool EngineOpensScheme(std::string_view address);

// The engine does not fail a load on a port it never connects to (9, 6000, 10080, ...): it
// commits an empty "about:blank" in its place. True when the load of `requested` ended in such a
// commit; a page that asked for about:blank itself has requested an "about:" address.
bool EngineReplacedWithBlank(std::string_view requested, std::string_view committed);

// What a key pressed in the browser does.
enum class KeyAction { None, Reload, ReloadBypassingCache, ZoomIn, ZoomOut, ZoomReset };
struct KeyPress {
  unsigned keyval;  // the GDK key value
  bool control, shift, alt;
};
KeyAction KeyActionOf(KeyPress key);
// The zoom level after a zoom key, in the usual browser steps from 50 % to 300 %.
double ZoomAfter(KeyAction action, double current);

// Whether the key presses the one button of the shell's own pages, as Return (or Enter) does in
// a dialog. The window's focus may be parked outside the page, so the window hears it first.
bool PressesShellPageButton(KeyPress key);

}  // namespace corvane::linuxwin
