#include "browser/HangRules.h"

#include <algorithm>

namespace corvane::linuxwin {

HangVerdict DecideHang(const HangFacts& facts) {
  const bool hung = facts.unansweredFor >= kHangNoticeAfter;
  // The log is for whoever looks after the desks: a hang counts whether or not the window is
  // on screen, and once is enough.
  return {hung && facts.windowShown && !facts.waitChosen, hung && !facts.warned};
}

HangClock::duration UnansweredFor(HangClock::duration engineSince, HangClock::duration probeWaiting,
                                  bool pageDialogOpen) {
  if (pageDialogOpen) return HangClock::duration::zero();
  return std::max({engineSince, probeWaiting, HangClock::duration::zero()});
}

ReloadWay ReloadWayFor(HangClock::duration unansweredFor, bool engineResponsive) {
  return !engineResponsive || unansweredFor >= kHangReloadAfter ? ReloadWay::NewWebProcess
                                                                : ReloadWay::Ordinary;
}

}  // namespace corvane::linuxwin
