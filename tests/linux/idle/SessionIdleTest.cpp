// The idle source a real session offers, read through the desk services. The end-to-end tests
// run this suite inside headless compositors with CORVANE_TEST_IDLE_SOURCE naming the source
// the session must get; elsewhere it skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "idle/IdleSources.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMutterRemote = "org.gnome.Mutter.RemoteDesktop";

GVariant* Call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
               GVariant* args) {
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, kMutterRemote, path, interface, method, args, nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  EXPECT_NE(nullptr, reply) << method << ": " << (error ? error->message : "");
  if (error != nullptr) g_error_free(error);
  return reply;
}

// A key tapped through the seat: mutter's remote-desktop keyboard, else a virtual keyboard
// (wtype) on a Wayland compositor, else XTEST.
void TapKey(const std::string& source) {
  if (source == "org.gnome.Mutter.IdleMonitor") {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(nullptr, bus);
    GVariant* session =
        Call(bus, "/org/gnome/Mutter/RemoteDesktop", kMutterRemote, "CreateSession", nullptr);
    ASSERT_NE(nullptr, session);
    const char* path = nullptr;
    g_variant_get(session, "(&o)", &path);
    const std::string interface = std::string(kMutterRemote) + ".Session";
    g_variant_unref(Call(bus, path, interface.c_str(), "Start", nullptr));
    for (bool pressed : {true, false}) {
      g_variant_unref(Call(bus, path, interface.c_str(), "NotifyKeyboardKeycode",
                           g_variant_new("(ub)", 45u, gboolean(pressed))));  // x
    }
    g_variant_unref(Call(bus, path, interface.c_str(), "Stop", nullptr));
    g_variant_unref(session);
    g_object_unref(bus);
  } else if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
    ASSERT_EQ(0, testing::RunTool({"wtype", "x"}));
  } else {
    ASSERT_EQ(0, testing::RunTool({"xdotool", "key", "shift"}));
  }
}

TEST(SessionIdle, PicksTheOfferedSourceWhoseIdleTimeGrowsAndDropsAfterInput) {
  const char* expected = std::getenv("CORVANE_TEST_IDLE_SOURCE");
  if (expected == nullptr) GTEST_SKIP() << "not inside a session of the end-to-end tests";
  std::unique_ptr<IdleReader> reader;
  const auto picked = PickIdleSource(CurrentSessionKind(), [&reader](IdleSource source) {
    reader = OpenIdleSource(source);
    return reader != nullptr;
  });
  ASSERT_TRUE(picked.has_value()) << "no idle source offered";
  EXPECT_EQ(expected, IdleSourceName(*picked));

  // Past the event sources' one-second timeout, the time grows with the clock.
  testing::SpinFor(1500ms);
  const auto first = reader->IdleMs();
  ASSERT_TRUE(first.has_value());
  EXPECT_GE(*first, 1000u);
  testing::SpinFor(500ms);
  const auto later = reader->IdleMs();
  ASSERT_TRUE(later.has_value());
  EXPECT_GE(*later, *first + 400);
  EXPECT_LE(*later, *first + 1500);

  TapKey(expected);
  std::optional<std::uint32_t> after;
  EXPECT_TRUE(testing::SpinUntil(
      [&] {
        after = reader->IdleMs();
        return after && *after < 500;
      },
      3s))
      << "idle time after input: " << (after ? std::to_string(*after) : "none");
}

}  // namespace
}  // namespace corvane::linuxdesk
