#pragma once

// Tray balloons as desktop notifications (org.freedesktop.Notifications). Each balloon
// replaces the previous one, as a new balloon does on Windows.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::linuxdesk {

class Balloons {
 public:
  explicit Balloons(GDBusConnection* bus);
  ~Balloons();
  Balloons(const Balloons&) = delete;
  Balloons& operator=(const Balloons&) = delete;

  // Asynchronous. `icon` (may be nullptr) goes along as the notification's image.
  void Show(const std::string& title, const std::string& text, std::int32_t timeoutMs,
            GdkPixbuf* icon);
  // Withdraws the balloon now shown, if any.
  void Close();

  // The server's id of the last balloon it accepted; 0 before the first.
  std::uint32_t lastId() const { return m_lastId; }
  // True while a call to the server is on its way or a balloon waits for one.
  bool busy() const { return m_busy || m_pending.has_value(); }

 private:
  struct Balloon {
    std::string title, text;
    std::int32_t timeoutMs = -1;
    GdkPixbuf* icon = nullptr;  // a reference of its own
  };

  // One call is on the wire at a time, so that a balloon asked for while the previous one
  // is still being answered replaces it instead of appearing beside it.
  void Pump();
  static void OnCapabilities(GObject* source, GAsyncResult* result, gpointer self);
  static void OnNotified(GObject* source, GAsyncResult* result, gpointer self);
  static void Release(Balloon& balloon);

  GDBusConnection* m_bus;
  GCancellable* m_cancellable;
  bool m_busy = false;
  bool m_capabilitiesKnown = false;
  bool m_bodyMarkup = false;
  std::optional<Balloon> m_pending;
  std::uint32_t m_lastId = 0;
};

}  // namespace corvane::linuxdesk
