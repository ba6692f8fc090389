#pragma once

// Hears that the desktop session the shell runs in is ending, from every source this desktop
// may use, and asks the core to end the shift (which signs the agent out of the console):
//
// - SIGTERM and SIGHUP (a sign-out, a shutdown, the terminal closing), on the main loop;
// - the X connection closing (the X server went away), from Xlib's I/O error handler, with an
//   exit handler on the display that keeps Xlib from ending the program at once;
// - logind's PrepareForShutdown(true) on the system bus, with a delay inhibitor lock held from
//   the start, so that the logout may finish, and released once it has;
// - the GNOME session manager's EndSession, where one is on the session bus.
//
// Each source may ask again while the first request runs (its events come in the nested loops
// the sign-out waits in); what a second request means is the core's decision.

#include <gio/gio.h>

#include <functional>

struct _XDisplay;

namespace corvane::linuxwin {

class SessionEnd {
 public:
  // `ending` runs on the main loop, once per request; `displayLost` first when the X display is
  // gone. Installs the signal handlers and starts looking for logind and the session manager;
  // call after GTK has opened the display.
  SessionEnd(std::function<void()> ending, std::function<void()> displayLost);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void Request(const char* why);
  void TakeShutdownLock();
  void ReleaseShutdownLock();

  static gboolean OnSignal(gpointer self);
  static int OnXConnectionLost(::_XDisplay* display);
  static void OnXExit(::_XDisplay* display, void*);
  static void OnSystemBus(GObject*, GAsyncResult* result, gpointer self);
  static void OnInhibited(GObject* bus, GAsyncResult* result, gpointer self);
  static void OnPrepareForShutdown(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar*, GVariant* parameters, gpointer self);
  static void OnSessionBus(GObject*, GAsyncResult* result, gpointer self);
  static void OnRegistered(GObject* bus, GAsyncResult* result, gpointer self);
  static void OnSessionManagerSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* signal, GVariant*, gpointer self);
  void AnswerSessionManager();

  std::function<void()> m_ending;
  std::function<void()> m_displayLost;
  guint m_signalSources[2] = {0, 0};
  GCancellable* m_cancellable;
  GDBusConnection* m_system = nullptr;
  guint m_shutdownSignal = 0;
  int m_shutdownLock = -1;  // logind's delay inhibitor
  bool m_askingForLock = false;
  GDBusConnection* m_session = nullptr;
  guint m_clientSignal = 0;
  char* m_clientPath = nullptr;  // our client at the session manager
};

}  // namespace corvane::linuxwin
