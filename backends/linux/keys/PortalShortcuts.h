#pragma once

// The two hot-key chords bound through the desktop's GlobalShortcuts portal. On Wayland the
// X11 observer only sees keys typed into X11 windows; a desktop-wide chord must be bound, and a
// bound chord is the desktop's: it no longer reaches the focused application.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/PortalRequest.h"

namespace corvane::linuxdesk {

struct PortalShortcut {
  std::string id;            // "popup" or "capture"
  std::int16_t keyCode = 0;  // the virtual-key code the chord stands for
  std::string trigger;       // preferred trigger, empty when the key has no name to offer
  std::string description;
  friend bool operator==(const PortalShortcut&, const PortalShortcut&) = default;
};

// The preferred trigger of Shift+Alt+the key `keyCode`, as the shortcuts specification writes
// it ("SHIFT+ALT+z"); empty for a key without a name we can give.
std::string TriggerFor(std::int16_t keyCode);

// What to bind for the two key codes (0: none): the pop-up first; a code no key can have binds
// nothing; equal codes bind the pop-up only, as only the pop-up would run.
std::vector<PortalShortcut> ShortcutsFor(std::int16_t popKey, std::int16_t captureKey);

class PortalShortcuts {
 public:
  // Gets the key code of the chord the desktop saw and the activation token it handed over
  // (empty when none).
  using Activated = std::function<void(std::int16_t keyCode, const std::string& token)>;
  explicit PortalShortcuts(Activated activated);
  ~PortalShortcuts();
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Binds the chords for these key codes in a new session, closing the one bound before.
  void Bind(std::int16_t popKey, std::int16_t captureKey);

 private:
  static void OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self);
  static void OnClosed(GObject* bus, GAsyncResult* result, gpointer self);
  void Start();
  void CreateSession();
  void OnSession(portal::Outcome outcome, GVariant* results, const std::string& expected);
  void OnBound(portal::Outcome outcome, GVariant* results);
  void CloseSession();
  void Unavailable(const std::string& why);

  Activated m_activated;
  GDBusConnection* m_bus = nullptr;
  guint m_subscription = 0;
  std::vector<PortalShortcut> m_wanted, m_binding, m_bound;
  std::string m_session;
  std::unique_ptr<portal::Request> m_pending;
  // A Close under way, and whether a new session follows its answer.
  bool m_closing = false;
  bool m_createAfterClose = false;
  GCancellable* m_cancel = g_cancellable_new();
};

}  // namespace corvane::linuxdesk
