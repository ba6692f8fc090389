#include "SessionEnd.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "session/ApplicationId.h"

namespace corvane::linuxwin {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kSessionManagerPath = "/org/gnome/SessionManager";
constexpr const char* kClientPrivate = "org.gnome.SessionManager.ClientPrivate";

// The X I/O error handler has no user data; there is one shell per process.
SessionEnd* g_listening = nullptr;

std::string ErrorText(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> ending, std::function<void()> displayLost)
    : m_ending(std::move(ending)),
      m_displayLost(std::move(displayLost)),
      m_cancellable(g_cancellable_new()) {
  const int signals[2] = {SIGTERM, SIGHUP};
  for (int i = 0; i < 2; ++i) {
    GSource* source = g_unix_signal_source_new(signals[i]);
    // A second signal arrives while the first one's sign-out waits in a nested loop.
    g_source_set_can_recurse(source, TRUE);
    g_source_set_callback(source, &SessionEnd::OnSignal, this, nullptr);
    m_signalSources[i] = g_source_attach(source, nullptr);
    g_source_unref(source);
  }
  g_listening = this;
  // GDK's handler ends the program at once, and so does Xlib after any handler returns unless
  // the display has an exit handler of its own.
  XSetIOErrorHandler(&SessionEnd::OnXConnectionLost);
  if (GdkDisplay* display = gdk_display_get_default(); display && GDK_IS_X11_DISPLAY(display))
    XSetIOErrorExitHandler(gdk_x11_display_get_xdisplay(display), &SessionEnd::OnXExit, nullptr);
  g_bus_get(G_BUS_TYPE_SYSTEM, m_cancellable, &SessionEnd::OnSystemBus, this);
  g_bus_get(G_BUS_TYPE_SESSION, m_cancellable, &SessionEnd::OnSessionBus, this);
}

SessionEnd::~SessionEnd() {
  g_cancellable_cancel(m_cancellable);
  g_object_unref(m_cancellable);
  for (guint source : m_signalSources)
    if (source != 0) g_source_remove(source);
  if (g_listening == this) g_listening = nullptr;
  ReleaseShutdownLock();
  if (m_system != nullptr) {
    if (m_shutdownSignal != 0) g_dbus_connection_signal_unsubscribe(m_system, m_shutdownSignal);
    g_object_unref(m_system);
  }
  if (m_session != nullptr) {
    if (m_clientSignal != 0) g_dbus_connection_signal_unsubscribe(m_session, m_clientSignal);
    if (m_clientPath != nullptr)
      g_dbus_connection_call(m_session, kSessionManager, kSessionManagerPath, kSessionManager,
                             "UnregisterClient", g_variant_new("(o)", m_clientPath), nullptr,
                             G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    g_object_unref(m_session);
  }
  g_free(m_clientPath);
}

void SessionEnd::Request(const char* why) {
  log::Info("session.source", std::string("the desktop session is ending: ") + why);
  if (m_ending) m_ending();
}

gboolean SessionEnd::OnSignal(gpointer self) {
  static_cast<SessionEnd*>(self)->Request("a termination or hang-up signal");
  return G_SOURCE_CONTINUE;
}

int SessionEnd::OnXConnectionLost(Display*) {
  // Called inside Xlib, often from the toolkit's event source while the main loop prepares an
  // iteration, where no nested loop may run; the sign-out comes from the loop right after.
  static bool lost = false;
  if (lost) return 0;
  lost = true;
  g_idle_add_full(
      G_PRIORITY_HIGH,
      +[](gpointer) -> gboolean {
        if (g_listening != nullptr) {
          if (g_listening->m_displayLost) g_listening->m_displayLost();
          g_listening->Request("the connection to the X display was lost");
        }
        // Nothing more can be shown; the toolkit's own tidying up would only talk to a dead
        // display.
        std::fflush(nullptr);
        std::quick_exit(0);
      },
      nullptr, nullptr);
  return 0;
}

void SessionEnd::OnXExit(Display*, void*) {
  // Returning keeps the program running: Xlib has marked the display dead, so what the toolkit
  // still asks of it meanwhile does nothing.
}

// --- logind: PrepareForShutdown on the system bus ---

void SessionEnd::OnSystemBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      log::Debug("session.logind", "no system bus: " + ErrorText(error));
    else
      g_error_free(error);
    return;
  }
  auto& self = *static_cast<SessionEnd*>(data);
  self.m_system = bus;
  self.m_shutdownSignal = g_dbus_connection_signal_subscribe(
      bus, kLogind, kLogindManager, "PrepareForShutdown", kLogindPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &SessionEnd::OnPrepareForShutdown, &self, nullptr);
  self.TakeShutdownLock();
}

void SessionEnd::TakeShutdownLock() {
  if (m_system == nullptr || m_shutdownLock >= 0 || m_askingForLock) return;
  m_askingForLock = true;
  // Delay only, and only the shutdown: the agent's sign-out must not keep the machine up, nor
  // hold back suspending a laptop.
  g_dbus_connection_call_with_unix_fd_list(
      m_system, kLogind, kLogindPath, kLogindManager, "Inhibit",
      g_variant_new("(ssss)", "shutdown", "Corvane", "Signing the agent out of the console",
                    "delay"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, m_cancellable,
      &SessionEnd::OnInhibited, this);
}

void SessionEnd::OnInhibited(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GUnixFDList* fds = nullptr;
  GVariant* reply =
      g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(bus), &fds, result, &error);
  if (reply == nullptr) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);
      return;
    }
    static_cast<SessionEnd*>(data)->m_askingForLock = false;
    log::Debug("session.logind", "no shutdown delay from logind: " + ErrorText(error));
    return;
  }
  auto& self = *static_cast<SessionEnd*>(data);
  self.m_askingForLock = false;
  gint32 index = -1;
  g_variant_get(reply, "(h)", &index);
  g_variant_unref(reply);
  if (fds != nullptr) {
    self.m_shutdownLock = g_unix_fd_list_get(fds, index, nullptr);
    g_object_unref(fds);
  }
  if (self.m_shutdownLock >= 0)
    log::Debug("session.logind", "holding a shutdown delay for the sign-out");
}

void SessionEnd::ReleaseShutdownLock() {
  if (m_shutdownLock < 0) return;
  close(m_shutdownLock);
  m_shutdownLock = -1;
}

void SessionEnd::OnPrepareForShutdown(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar*, GVariant* parameters, gpointer data) {
  auto& self = *static_cast<SessionEnd*>(data);
  gboolean starting = FALSE;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  g_variant_get(parameters, "(b)", &starting);
  if (!starting) {
    // The shutdown was called off: be ready for the next one.
    self.TakeShutdownLock();
    return;
  }
  self.Request("the system is shutting down");
  // The sign-out has run (or given up): the shutdown need not wait for us any longer.
  self.ReleaseShutdownLock();
}

// --- the GNOME session manager on the session bus ---

void SessionEnd::OnSessionBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    g_error_free(error);
    return;
  }
  auto& self = *static_cast<SessionEnd*>(data);
  self.m_session = bus;
  // The id the session manager started us with, when it did; a program started otherwise
  // registers without one.
  const char* startup = std::getenv("DESKTOP_AUTOSTART_ID");
  const std::string startupId = startup != nullptr ? startup : "";
  unsetenv("DESKTOP_AUTOSTART_ID");  // not for the programs the shell starts
  // No auto-start: only a session manager that runs is asked.
  g_dbus_connection_call(
      bus, kSessionManager, kSessionManagerPath, kSessionManager, "RegisterClient",
      g_variant_new("(ss)", linuxdesk::kApplicationId, startupId.c_str()), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, self.m_cancellable, &SessionEnd::OnRegistered, &self);
}

void SessionEnd::OnRegistered(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply == nullptr) {
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      log::Debug("session.manager", "no session manager: " + ErrorText(error));
    else
      g_error_free(error);
    return;
  }
  auto& self = *static_cast<SessionEnd*>(data);
  g_variant_get(reply, "(o)", &self.m_clientPath);
  g_variant_unref(reply);
  self.m_clientSignal = g_dbus_connection_signal_subscribe(
      self.m_session, kSessionManager, kClientPrivate, nullptr, self.m_clientPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &SessionEnd::OnSessionManagerSignal, &self, nullptr);
  log::Debug("session.manager",
             std::string("registered with the session manager as ") + self.m_clientPath);
}

void SessionEnd::OnSessionManagerSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar* signal, GVariant*, gpointer data) {
  auto& self = *static_cast<SessionEnd*>(data);
  const std::string name = signal;
  if (name == "QueryEndSession") {
    // Nothing here holds the session up; the sign-out comes with EndSession.
    self.AnswerSessionManager();
  } else if (name == "EndSession") {
    self.Request("the session manager ends the session");
    self.AnswerSessionManager();
  } else if (name == "Stop") {
    self.Request("the session manager stops the shell");
  }
}

void SessionEnd::AnswerSessionManager() {
  if (m_session == nullptr || m_clientPath == nullptr) return;
  g_dbus_connection_call(m_session, kSessionManager, m_clientPath, kClientPrivate,
                         "EndSessionResponse", g_variant_new("(bs)", TRUE, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  // Out before the program may end: the answer must reach the session manager.
  g_dbus_connection_flush_sync(m_session, nullptr, nullptr);
}

}  // namespace corvane::linuxwin
