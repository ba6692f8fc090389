#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/LogForTests.h"
#include "idle/IdleSources.h"
#include "idle/SessionInputClock.h"
#include "session/SessionKind.h"

namespace corvane::linuxdesk {
namespace {

TEST(IdleSourcePick, FirstSourceTheSessionOffersInItsOrder) {
  using enum IdleSource;
  struct Case {
    SessionKind session;
    std::set<IdleSource> offered;
    std::optional<IdleSource> expected;
  };
  const Case cases[] = {
      {SessionKind::X11, {XScreenSaver, MutterIdleMonitor}, XScreenSaver},
      {SessionKind::X11, {MutterIdleMonitor, ScreenSaverService}, MutterIdleMonitor},
      {SessionKind::X11, {ScreenSaverService}, ScreenSaverService},
      // An X11 session never speaks Wayland for its idle time.
      {SessionKind::X11, {KdeIdle, ExtIdleNotifier}, std::nullopt},
      // XWayland's extension (should it ever have one) sees only X11 clients' input.
      {SessionKind::Wayland, {XScreenSaver, KdeIdle}, KdeIdle},
      {SessionKind::Wayland, {MutterIdleMonitor, ExtIdleNotifier, KdeIdle}, MutterIdleMonitor},
      {SessionKind::Wayland, {ExtIdleNotifier, KdeIdle, ScreenSaverService}, ExtIdleNotifier},
      {SessionKind::Wayland, {KdeIdle, ScreenSaverService}, KdeIdle},
      {SessionKind::Wayland, {ScreenSaverService}, ScreenSaverService},
      {SessionKind::Wayland, {}, std::nullopt},
      {SessionKind::Unknown, {XScreenSaver, MutterIdleMonitor}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<IdleSource> asked;
    const auto picked = PickIdleSource(c.session, [&](IdleSource source) {
      asked.push_back(source);
      return c.offered.contains(source);
    });
    EXPECT_EQ(c.expected, picked) << SessionKindName(c.session);
    // Probing stops at the pick: a later source is never opened for nothing.
    if (picked) {
      EXPECT_EQ(*picked, asked.back()) << SessionKindName(c.session);
    }
    for (std::size_t i = 0; i + 1 < asked.size(); ++i) {
      EXPECT_FALSE(c.offered.contains(asked[i])) << "passed over an offered source";
    }
  }
}

TEST(IdleNotifications, ZeroUntilIdledThenTimeoutPlusTimeSinceThenZeroAtResumed) {
  IdleNotifications idle(1000);
  EXPECT_EQ(0u, idle.IdleMs(5000));
  idle.Idled(6000);
  EXPECT_EQ(1000u, idle.IdleMs(6000));
  EXPECT_EQ(3500u, idle.IdleMs(8500));
  idle.Resumed();
  EXPECT_EQ(0u, idle.IdleMs(8600));
  EXPECT_EQ(0u, idle.IdleMs(9500));  // still under the timeout: nothing to tell yet
  idle.Idled(9600);
  EXPECT_EQ(1100u, idle.IdleMs(9700));
  EXPECT_EQ(1000u, idle.IdleMs(9000)) << "a clock read before the event never goes negative";
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(InputClockWithoutSource, ReportsNothingAndSaysWhyOnce) {
  std::vector<std::string> lines;
  log::ResetForTests();
  log::SetSink({[&lines](log::Level, std::string_view line) { lines.emplace_back(line); }, {}});
  {
    ScopedEnvironment env;
    env.Set("XDG_SESSION_TYPE", "tty");
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", nullptr);
    for (int i = 0; i < 2; ++i) {
      auto clock = MakeInputClock();
      platform::LASTINPUTINFO info;
      info.cbSize = sizeof(info);
      info.dwTime = 77;
      EXPECT_FALSE(clock->GetLastInputInfo(info));
      EXPECT_EQ(77u, info.dwTime);
    }
  }
  log::ResetForTests();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("no idle time")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("DISPLAY")) << lines[0];
}

}  // namespace
}  // namespace corvane::linuxdesk
