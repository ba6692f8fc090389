// Idle time from the compositor's idle notifications, on a Wayland connection of our own (the
// shell's window lives on XWayland, which never sees input meant for other clients). The
// compositor only says "idled" after the timeout and "resumed" at the next input, so the time
// told is 0 during the first second after input and exact to the dispatch delay after that.

#include <glib-unix.h>
#include <poll.h>
#include <wayland-client.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/Log.h"
#include "ext-idle-notify-v1-client-protocol.h"
#include "idle/IdleSources.h"
#include "kde-idle-client-protocol.h"

namespace corvane::linuxdesk {
namespace {

constexpr std::uint32_t kTimeoutMs = 1000;

class WaylandIdle final : public IdleReader {
 public:
  explicit WaylandIdle(wl_display* display) : m_display(display) {}

  ~WaylandIdle() override {
    if (m_watch != 0) g_source_remove(m_watch);
    if (m_ext != nullptr) ext_idle_notification_v1_destroy(m_ext);
    if (m_extNotifier != nullptr) ext_idle_notifier_v1_destroy(m_extNotifier);
    if (m_kde != nullptr) org_kde_kwin_idle_timeout_release(m_kde);
    if (m_kdeIdle != nullptr) org_kde_kwin_idle_destroy(m_kdeIdle);
    if (m_seat != nullptr) wl_seat_destroy(m_seat);
    if (m_registry != nullptr) wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
  }

  // Binds what `protocol` needs and asks for notifications; false when the compositor lacks it.
  bool Start(IdleSource protocol) {
    static constexpr wl_registry_listener listener{&WaylandIdle::Global,
                                                   [](void*, wl_registry*, std::uint32_t) {}};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    if (wl_display_roundtrip(m_display) < 0 || m_seat == nullptr) return false;
    if (protocol == IdleSource::ExtIdleNotifier) {
      if (m_extName == 0) return false;
      m_extNotifier = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(m_registry, m_extName, &ext_idle_notifier_v1_interface, 1));
      static constexpr ext_idle_notification_v1_listener events{
          [](void* self, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(self)->Idled(); },
          [](void* self, ext_idle_notification_v1*) {
            static_cast<WaylandIdle*>(self)->m_state.Resumed();
          }};
      m_ext = ext_idle_notifier_v1_get_idle_notification(m_extNotifier, kTimeoutMs, m_seat);
      ext_idle_notification_v1_add_listener(m_ext, &events, this);
    } else {
      if (m_kdeName == 0) return false;
      m_kdeIdle = static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(m_registry, m_kdeName, &org_kde_kwin_idle_interface, 1));
      static constexpr org_kde_kwin_idle_timeout_listener events{
          [](void* self, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdle*>(self)->Idled(); },
          [](void* self, org_kde_kwin_idle_timeout*) {
            static_cast<WaylandIdle*>(self)->m_state.Resumed();
          }};
      m_kde = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, kTimeoutMs);
      org_kde_kwin_idle_timeout_add_listener(m_kde, &events, this);
    }
    if (wl_display_flush(m_display) < 0) return false;
    // Events are taken as they arrive, so that "idled" is stamped with its own time.
    m_watch = g_unix_fd_add(wl_display_get_fd(m_display),
                            static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP),
                            &WaylandIdle::Readable, this);
    return true;
  }

  std::optional<std::uint32_t> IdleMs() override {
    if (!Pump()) return std::nullopt;
    return m_state.IdleMs(MonotonicMs());
  }

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t) {
    auto* self = static_cast<WaylandIdle*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->m_seat == nullptr) {
      self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
      self->m_extName = name;
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
      self->m_kdeName = name;
    }
  }

  static gboolean Readable(int, GIOCondition, gpointer data) {
    auto* self = static_cast<WaylandIdle*>(data);
    if (self->Pump()) return G_SOURCE_CONTINUE;
    self->m_watch = 0;
    return G_SOURCE_REMOVE;
  }

  void Idled() { m_state.Idled(MonotonicMs()); }

  // Reads and dispatches what has arrived, without waiting; false once the connection is lost.
  bool Pump() {
    if (m_lost) return false;
    while (wl_display_prepare_read(m_display) != 0) {
      if (wl_display_dispatch_pending(m_display) < 0) return Lost();
    }
    wl_display_flush(m_display);
    pollfd ready{wl_display_get_fd(m_display), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) {
      if (wl_display_read_events(m_display) < 0) return Lost();
    } else {
      wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0) return Lost();
    return true;
  }

  bool Lost() {
    m_lost = true;
    log::Error("idle.read", std::string("the Wayland connection for idle time was lost: ") +
                                std::strerror(wl_display_get_error(m_display)));
    return false;
  }

  wl_display* m_display;
  wl_registry* m_registry = nullptr;
  wl_seat* m_seat = nullptr;
  std::uint32_t m_extName = 0;
  std::uint32_t m_kdeName = 0;
  ext_idle_notifier_v1* m_extNotifier = nullptr;
  ext_idle_notification_v1* m_ext = nullptr;
  org_kde_kwin_idle* m_kdeIdle = nullptr;
  org_kde_kwin_idle_timeout* m_kde = nullptr;
  IdleNotifications m_state{kTimeoutMs};
  guint m_watch = 0;
  bool m_lost = false;
};

}  // namespace

std::unique_ptr<IdleReader> OpenWaylandIdle(IdleSource protocol) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return nullptr;
  auto reader = std::make_unique<WaylandIdle>(display);
  if (!reader->Start(protocol)) return nullptr;
  return reader;
}

}  // namespace corvane::linuxdesk
