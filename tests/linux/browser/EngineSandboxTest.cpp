// Which socket file a sandboxed web process must find to reach the X display DISPLAY names.

#include "browser/EngineSandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::linuxwin {
namespace {

TEST(EngineSandbox, TheDisplaysSocketFileOrNoneWhenTheSandboxCannotReachIt) {
  struct Case {
    const char* display;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {":0", "/tmp/.X11-unix/X0"},
      {":12.1", "/tmp/.X11-unix/X12"},
      {"unix:3", "/tmp/.X11-unix/X3"},
      {"unix:3.0", "/tmp/.X11-unix/X3"},
      {"localhost:10.0", std::nullopt},  // TCP: the sandbox has no network
      {"otherhost:0", std::nullopt},
      {":", std::nullopt},
      {":x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplaySocketPath(c.display), c.path) << c.display;
}

}  // namespace
}  // namespace corvane::linuxwin
