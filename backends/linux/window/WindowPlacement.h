#pragma once

// Where the main window is and where it is to go, decided without the toolkit: the window
// reports what the window manager did (state changes, configures, what it read of the frame)
// and asks for places; this unit answers with the steps to carry out. The window manager's
// habits it must live with are listed once, in WindowManagerHabits below.

#include <cstdint>
#include <optional>

#include "base/Types.h"

namespace corvane::linuxwin {

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// A rectangle in root-window pixels; for the window, its outer one (frame included).
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// What the window is to do: move its frame's corner there (north-west gravity), and size its
// client area.
struct PlaceStep {
  std::optional<Point> moveTo;
  std::optional<Point> clientSize;  // width, height
  friend bool operator==(const PlaceStep&, const PlaceStep&) = default;
};

// The window managers' habits the window works around, each named with who has it.
namespace WindowManagerHabits {
// openbox restores a maximised window as two reports, the state change and the configure, in
// either order; a place asked for in between would be measured against the maximised frame or
// undone by the restore, so it waits until both arrived. Without a window manager nobody
// answers: the restore is taken as done after this long.
inline constexpr unsigned kRestoreWaitMs = 1000;
// openbox can follow its own restore with a late configure of the old size, undoing a place
// asked for just after it: for a moment the size asked for is asked for again.
inline constexpr std::int64_t kSettleUs = 1'000'000;
inline constexpr int kSettleTries = 3;
// openbox and xfwm4 restack a window that drops keep-above before they have moved the focus to
// it under the window that still has the focus; the drop waits for the activation, this long
// at most.
inline constexpr unsigned kActivationWaitMs = 1000;
inline bool DropKeepAboveNow(bool activationAsked, bool active) {
  return !activationAsked || active;
}
// openbox can leave _NET_ACTIVE_WINDOW naming a window that was just unmapped (hidden to the
// tray): a window nobody can see is not in front.
inline unsigned long Foreground(unsigned long named, bool viewable) {
  return viewable ? named : 0;
}
// A window re-mapped after a hide would be placed anew by the window manager; it is moved back
// to where it was hidden (see WindowPlacement::Shown).
}  // namespace WindowManagerHabits

class WindowPlacement {
 public:
  using Micros = std::int64_t;  // monotonic time

  // `initial`: the outer rectangle the window is made with, until the desktop says otherwise.
  explicit WindowPlacement(Box initial = {}) : m_lastOuter(initial) {}

  // -- what the window manager reports

  // A state change; withdrawn (hidden) windows keep the state they had. May finish a restore.
  std::optional<PlaceStep> StateReported(bool withdrawn, bool iconified, bool maximized,
                                         Micros now);
  // A configure, with the client size the window now has, the frame as it reads now and the
  // outer rectangle while it is shown. May finish a restore or re-ask a settling size.
  std::optional<PlaceStep> Configured(Point clientSize, std::optional<FrameExtents> liveFrame,
                                      std::optional<Box> liveOuter, Micros now);
  // The restore's wait ran out.
  std::optional<PlaceStep> RestoreTimedOut(Micros now);

  // -- what the window asks

  // Records the state asked for; true when that starts a restore from maximised, whose wait
  // the caller arms.
  bool StateAsked(WindowState state);
  // The outer rectangle asked for by the form (move and size). Nothing to do now while a restore
  // is under way: it is carried out when the restore is done.
  std::optional<PlaceStep> PlaceAsked(Box outer, std::optional<FrameExtents> liveFrame);
  // A place asked for directly (move and/or size), carried out at once.
  PlaceStep Place(Box outer, bool move, bool size, std::optional<FrameExtents> liveFrame);
  void Hidden(Box outer);
  // Where to put the window back when it is shown again, if anywhere.
  std::optional<Point> Shown();

  // -- what it is

  WindowState State() const { return m_state; }
  bool Restoring() const { return m_restore.has_value(); }
  // The frame to reckon with: the normal one while a restore is under way, else the live one.
  FrameExtents Frame(std::optional<FrameExtents> liveFrame) const;
  // The outer rectangle: where it will be restored to while a restore is under way; the live one
  // while shown; else the last one known, at the place it was hidden, with the size the
  // toolkit wants for it when there is no window yet.
  Box Outer(std::optional<Box> liveOuter, std::optional<Point> unrealizedClient,
            std::optional<FrameExtents> liveFrame) const;

 private:
  struct Restore {
    bool stateSeen = false;
    bool configureSeen = false;
    std::optional<Box> pending;
  };
  struct Settle {
    Box want;
    Micros until = 0;
    int tries = 0;
  };

  std::optional<PlaceStep> FinishRestore(Micros now);
  void NoteLive(std::optional<FrameExtents> liveFrame, std::optional<Box> liveOuter);

  WindowState m_state = WindowState::Normal;
  std::optional<Restore> m_restore;
  std::optional<Settle> m_settle;
  FrameExtents m_frame{};                     // last frame read
  std::optional<FrameExtents> m_normalFrame;  // last frame read while normal
  std::optional<Box> m_normalOuter;           // last outer rectangle while normal
  Box m_lastOuter{};
  std::optional<Point> m_hiddenAt;
};

}  // namespace corvane::linuxwin
