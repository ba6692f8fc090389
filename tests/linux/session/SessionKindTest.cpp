#include <gtest/gtest.h>

#include "session/SessionKind.h"

namespace corvane::linuxdesk {
namespace {

TEST(SessionKind, TheSessionTypeWinsThenWaylandDisplayThenDisplay) {
  struct Case {
    const char* sessionType;
    const char* waylandDisplay;
    const char* display;
    SessionKind expected;
  };
  const Case cases[] = {
      {"wayland", "wayland-0", ":0", SessionKind::Wayland},
      {"wayland", "", "", SessionKind::Wayland},     // the library's default display then
      {"x11", "wayland-1", ":0", SessionKind::X11},  // a nested compositor's clients
      {"x11", "", "", SessionKind::X11},
      {"", "wayland-0", ":1", SessionKind::Wayland},
      {"tty", "wayland-0", "", SessionKind::Wayland},
      {"", "", ":1", SessionKind::X11},
      {"tty", "", "", SessionKind::Unknown},
      {"", "", "", SessionKind::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, SessionKindOf(c.sessionType, c.waylandDisplay, c.display))
        << c.sessionType << " / " << c.waylandDisplay << " / " << c.display;
  }
}

}  // namespace
}  // namespace corvane::linuxdesk
