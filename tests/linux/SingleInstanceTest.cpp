#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// HandOverChord as a later start runs it, from a thread of its own so that this one can serve
// the running shell's side; its exit status.
int HandOver(const std::string& display, const char* chord, const char* token) {
  int status = -1;  // read after the join only
  std::atomic<bool> done = false;
  std::thread later([&] {
    status = SingleInstance::HandOverChord(display, chord, token);
    done = true;
  });
  // The call waits 10 s at most for an answer.
  while (!done) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  later.join();
  return status;
}

TEST(SingleInstanceHotKey, TheRunningShellGetsTheChordAndTheTokenAndRefusalsFailTheStart) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) GTEST_SKIP() << "no session bus";
  g_object_unref(bus);
  const std::string display = ":hotkey" + std::to_string(getpid());
  EXPECT_EQ(HandOver(display, "popup", ""), 1) << "no shell runs on that display";

  SingleInstance running(display);
  ASSERT_TRUE(running.ShouldRun());
  EXPECT_EQ(HandOver(display, "popup", ""), 1) << "a shell with no window yet takes nothing";
  std::vector<std::pair<std::string, std::string>> taken;
  running.SetOnHotKey(
      [&](std::string_view chord, const std::string& token) { taken.emplace_back(chord, token); });
  EXPECT_EQ(HandOver(display, "popup", "desktop-token"), 0);
  EXPECT_EQ(HandOver(display, "capture", ""), 0);
  EXPECT_EQ(HandOver(display, "other", ""), 1);
  EXPECT_EQ(taken, (std::vector<std::pair<std::string, std::string>>{{"popup", "desktop-token"},
                                                                     {"capture", ""}}));
}

}  // namespace
}  // namespace corvane::linuxwin
