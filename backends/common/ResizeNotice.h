#pragma once

#include <optional>

#include "base/Types.h"

namespace corvane::backend {

// The resize event is raised when the client size or the window state changed since the last
// one, not for every report of the window system.
class ResizeNotice {
 public:
  struct Geometry {
    int clientWidth = 0, clientHeight = 0;
    WindowState state = WindowState::Normal;
    friend bool operator==(const Geometry&, const Geometry&) = default;
  };

  // Whether `now` differs from what was last raised; it is then what was last raised.
  bool Changed(Geometry now) {
    if (m_lastRaised == now) return false;
    m_lastRaised = now;
    return true;
  }

 private:
  std::optional<Geometry> m_lastRaised;
};

}  // namespace corvane::backend
