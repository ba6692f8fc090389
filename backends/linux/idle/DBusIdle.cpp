// Idle time asked of a session-bus service on every tick. One short call per tick (every 2 s); a
// service that does not answer within the timeout costs that tick its report, not the shell its
// responsiveness.

#include <gio/gio.h>

#include <memory>
#include <string>

#include "base/Log.h"
#include "idle/DBusIdle.h"

namespace corvane::linuxdesk {
namespace {

constexpr int kCallTimeoutMs = 500;

class DBusIdle final : public IdleReader {
 public:
  DBusIdle(GDBusConnection* bus, const DBusIdleMethod& method) : m_bus(bus), m_method(method) {}
  ~DBusIdle() override { g_object_unref(m_bus); }

  std::optional<std::uint32_t> IdleMs() override { return Call(true); }

  // Also the probe: a service that owns the name but refuses the call (KDE's screen saver on
  // Wayland answers NotSupported) does not count as offered.
  std::optional<std::uint32_t> Call(bool logFailure) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        m_bus, m_method.name, m_method.path, m_method.interface, m_method.member, nullptr,
        G_VARIANT_TYPE(m_method.reply), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
        &error);
    if (reply == nullptr) {
      if (logFailure) {
        log::Warning("idle.read", std::string(m_method.member) + " failed: " + error->message);
      }
      return std::nullopt;
    }
    std::uint64_t value = 0;
    if (g_str_equal(m_method.reply, "(t)")) {
      g_variant_get(reply, "(t)", &value);
    } else {
      std::uint32_t small = 0;
      g_variant_get(reply, "(u)", &small);
      value = small;
    }
    // The idle tick's count is 32 bits of milliseconds; longer idle times saturate.
    const std::uint64_t ms = value * m_method.scale;
    return static_cast<std::uint32_t>(ms < 0xFFFFFFFFULL ? ms : 0xFFFFFFFFULL);
  }

 private:
  GDBusConnection* m_bus;
  DBusIdleMethod m_method;
};

}  // namespace

std::unique_ptr<IdleReader> OpenDBusIdle(const DBusIdleMethod& method) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  auto reader = std::make_unique<DBusIdle>(bus, method);
  if (!reader->Call(false)) return nullptr;
  return reader;
}

}  // namespace corvane::linuxdesk
