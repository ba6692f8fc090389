#pragma once

// When a console page that stopped answering is offered a way out, as values in and out. The
// engine itself notices only when it waits for an answer (a reload, an input event), so the
// shell asks the page a trivial question every few seconds as well; how long either has gone
// unanswered, whether the agent can see the window and what the agent chose decide the rest.

#include <chrono>

namespace corvane::linuxwin {

using HangClock = std::chrono::steady_clock;

// How often the shell asks the page whether it answers.
inline constexpr std::chrono::seconds kHangProbeEvery{2};
// An unanswered page after which a reload key ends its process rather than ask it to reload:
// the engine's own patience before it calls a process unresponsive.
inline constexpr std::chrono::seconds kHangReloadAfter{3};
// An unanswered page after which the shell says so: well past a page busy for a moment.
inline constexpr std::chrono::seconds kHangNoticeAfter{10};

struct HangFacts {
  HangClock::duration unansweredFor;  // zero while the page answers
  bool windowShown;                   // mapped, not hidden to the tray
  bool waitChosen;                    // "Wait" pressed in this period
  bool warned;                        // the log line of this period written
};

struct HangVerdict {
  bool showBar;  // the shell's bar with "Wait" and "Reload the console"
  bool warn;     // write the one warning of this period now
};
HangVerdict DecideHang(const HangFacts& facts);

// How long the page has gone unanswered: the longer of the engine's report (`engineSince` is
// zero while the engine says the process answers) and the shell's question still waiting
// (zero when none waits). A page with a dialog open waits for the agent, not the other way.
HangClock::duration UnansweredFor(HangClock::duration engineSince, HangClock::duration probeWaiting,
                                  bool pageDialogOpen);

// What a reload key does: a process that does not answer never runs an ordinary reload, so the
// shell ends it and loads the console in a new one.
enum class ReloadWay { Ordinary, NewWebProcess };
ReloadWay ReloadWayFor(HangClock::duration unansweredFor, bool engineResponsive);

}  // namespace corvane::linuxwin
