#include "window/WindowPlacement.h"

#include <algorithm>
#include <utility>

namespace corvane::linuxwin {

std::optional<PlaceStep> WindowPlacement::StateReported(bool withdrawn, bool iconified,
                                                        bool maximized, Micros now) {
  if (withdrawn) return std::nullopt;
  if (iconified)
    m_state = WindowState::Minimized;
  else if (maximized && !m_restore)
    m_state = WindowState::Maximized;
  else
    m_state = WindowState::Normal;
  if (m_restore && !maximized) {
    m_restore->stateSeen = true;
    if (m_restore->configureSeen) return FinishRestore(now);
  }
  return std::nullopt;
}

std::optional<PlaceStep> WindowPlacement::Configured(Point clientSize,
                                                     std::optional<FrameExtents> liveFrame,
                                                     std::optional<Box> liveOuter, Micros now) {
  NoteLive(liveFrame, liveOuter);
  if (m_restore) {
    m_restore->configureSeen = true;
    if (m_restore->stateSeen) return FinishRestore(now);
    return std::nullopt;
  }
  if (!m_settle) return std::nullopt;
  const Box want = m_settle->want;
  const FrameExtents frame = Frame(liveFrame);
  const bool placed = clientSize.x == want.width - frame.left - frame.right &&
                      clientSize.y == want.height - frame.top - frame.bottom;
  if (placed || now > m_settle->until || ++m_settle->tries > WindowManagerHabits::kSettleTries) {
    m_settle.reset();
    return std::nullopt;
  }
  return Place(want, false, true, liveFrame);
}

std::optional<PlaceStep> WindowPlacement::RestoreTimedOut(Micros now) {
  return FinishRestore(now);
}

bool WindowPlacement::StateAsked(WindowState state) {
  const bool startsRestore =
      state == WindowState::Normal && m_state == WindowState::Maximized && !m_restore;
  if (startsRestore) m_restore = Restore{};
  m_state = state;
  return startsRestore;
}

std::optional<PlaceStep> WindowPlacement::PlaceAsked(Box outer,
                                                     std::optional<FrameExtents> liveFrame) {
  if (m_restore) {
    m_restore->pending = outer;
    m_normalOuter = outer;
    return std::nullopt;
  }
  return Place(outer, true, true, liveFrame);
}

PlaceStep WindowPlacement::Place(Box outer, bool move, bool size,
                                 std::optional<FrameExtents> liveFrame) {
  const FrameExtents frame = Frame(liveFrame);
  PlaceStep step;
  if (move) {
    step.moveTo = Point{outer.x, outer.y};
    m_lastOuter.x = outer.x;
    m_lastOuter.y = outer.y;
    if (m_hiddenAt) m_hiddenAt = Point{outer.x, outer.y};
  }
  if (size) {
    step.clientSize = Point{std::max(1, outer.width - frame.left - frame.right),
                            std::max(1, outer.height - frame.top - frame.bottom)};
    m_lastOuter.width = outer.width;
    m_lastOuter.height = outer.height;
  }
  return step;
}

void WindowPlacement::Hidden(Box outer) {
  m_lastOuter = outer;
  m_hiddenAt = Point{outer.x, outer.y};
}

std::optional<Point> WindowPlacement::Shown() {
  return std::exchange(m_hiddenAt, std::nullopt);
}

FrameExtents WindowPlacement::Frame(std::optional<FrameExtents> liveFrame) const {
  if (m_restore && m_normalFrame) return *m_normalFrame;
  return liveFrame.value_or(m_frame);
}

Box WindowPlacement::Outer(std::optional<Box> liveOuter, std::optional<Point> unrealizedClient,
                           std::optional<FrameExtents> liveFrame) const {
  if (m_restore && m_normalOuter) return *m_normalOuter;
  if (liveOuter) return *liveOuter;
  Box outer = m_lastOuter;
  if (m_hiddenAt) {
    outer.x = m_hiddenAt->x;
    outer.y = m_hiddenAt->y;
  }
  if (unrealizedClient) {
    const FrameExtents frame = Frame(liveFrame);
    outer.width = unrealizedClient->x + frame.left + frame.right;
    outer.height = unrealizedClient->y + frame.top + frame.bottom;
  }
  return outer;
}

std::optional<PlaceStep> WindowPlacement::FinishRestore(Micros now) {
  if (!m_restore) return std::nullopt;
  const std::optional<Box> pending = m_restore->pending;
  if (!pending) {
    m_restore.reset();
    return std::nullopt;
  }
  // Placed with the frame of the normal state as last seen in it: the live one may still be
  // the maximised one. Frame() answers that while the restore is still on record.
  const FrameExtents frame = Frame(std::nullopt);
  m_restore.reset();
  const PlaceStep step = Place(*pending, true, true, frame);
  m_settle = Settle{*pending, now + WindowManagerHabits::kSettleUs, 0};
  return step;
}

void WindowPlacement::NoteLive(std::optional<FrameExtents> liveFrame,
                               std::optional<Box> liveOuter) {
  if (liveFrame) m_frame = *liveFrame;
  if (liveOuter) m_lastOuter = *liveOuter;
  if (m_state != WindowState::Normal || m_restore) return;
  if (liveFrame) m_normalFrame = *liveFrame;
  if (liveOuter) m_normalOuter = *liveOuter;
}

}  // namespace corvane::linuxwin
