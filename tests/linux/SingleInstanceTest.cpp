#include <gtest/gtest.h>

#include "SingleInstance.h"

namespace corvane::linuxwin {
namespace {

TEST(SingleInstanceBusName, IsOneValidNamePerDisplayWhateverTheDisplayText) {
  const std::pair<const char*, const char*> cases[] = {
      {":0", "org.corvane.Shell.display_0"},
      {":1.0", "org.corvane.Shell.display_1_0"},
      {"localhost:10.0", "org.corvane.Shell.displaylocalhost_10_0"},
      {"/tmp/.X11-unix/X3", "org.corvane.Shell.display_tmp__X11_unix_X3"},
      {"", "org.corvane.Shell.display"},
      {"\xe4\xb8\xad:0", "org.corvane.Shell.display____0"},
  };
  for (const auto& [display, name] : cases) {
    EXPECT_EQ(SingleInstance::BusName(display), name) << display;
    EXPECT_TRUE(g_dbus_is_name(SingleInstance::BusName(display).c_str())) << display;
    EXPECT_FALSE(g_dbus_is_unique_name(SingleInstance::BusName(display).c_str())) << display;
  }
}

}  // namespace
}  // namespace corvane::linuxwin
