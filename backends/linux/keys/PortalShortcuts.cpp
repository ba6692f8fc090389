#include "keys/PortalShortcuts.h"

#include <algorithm>

#include "base/Log.h"

namespace corvane::linuxdesk {
namespace {

constexpr char kInterface[] = "org.freedesktop.portal.GlobalShortcuts";
// The desktop may show the user a dialog to confirm the chords.
constexpr int kAnswerTimeoutMs = 120000;
// The same for every session: KDE names the set of chords it keeps after the application id
// (empty without one) followed by the session's token, so a token of its own for each
// re-binding would leave one stale set behind every time.
constexpr char kSessionToken[] = "corvane_hotkeys";

// The a(sa{sv}) the portal takes, floating.
GVariant* ShortcutList(const std::vector<PortalShortcut>& list) {
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  for (const PortalShortcut& s : list) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description",
                          g_variant_new_string(s.description.c_str()));
    if (!s.trigger.empty())
      g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                            g_variant_new_string(s.trigger.c_str()));
    g_variant_builder_add(&shortcuts, "(sa{sv})", s.id.c_str(), &properties);
  }
  return g_variant_builder_end(&shortcuts);
}

}  // namespace

std::string TriggerFor(std::int16_t keyCode) {
  std::string key;
  if (keyCode >= 'A' && keyCode <= 'Z') {
    key = static_cast<char>(keyCode - 'A' + 'a');  // the key's keysym, not the shifted letter
  } else if (keyCode >= '0' && keyCode <= '9') {
    key = static_cast<char>(keyCode);
  } else if (keyCode >= 112 && keyCode <= 135) {
    key = "F" + std::to_string(keyCode - 111);
  } else {
    return {};
  }
  return "SHIFT+ALT+" + key;
}

std::vector<PortalShortcut> ShortcutsFor(std::int16_t popKey, std::int16_t captureKey) {
  // Virtual-key codes run from 1 to 254; the hook never fires for anything else.
  const auto isKey = [](std::int16_t code) { return code >= 1 && code <= 254; };
  std::vector<PortalShortcut> shortcuts;
  if (isKey(popKey))
    shortcuts.push_back({"popup", popKey, TriggerFor(popKey), "Bring the console to the front"});
  if (isKey(captureKey) && captureKey != popKey)
    shortcuts.push_back(
        {"capture", captureKey, TriggerFor(captureKey), "Insert a screen capture in the console"});
  return shortcuts;
}

PortalShortcuts::PortalShortcuts(Activated activated) : m_activated(std::move(activated)) {
  m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (m_bus == nullptr) return;
  // Only the portal's current owner can send it (GDBus filters on the owner of the name).
  m_subscription = g_dbus_connection_signal_subscribe(
      m_bus, portal::kBusName, kInterface, "Activated", portal::kObjectPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &PortalShortcuts::OnActivated, this, nullptr);
}

PortalShortcuts::~PortalShortcuts() {
  m_pending.reset();  // a request under way is closed, and its dialog with it
  if (!m_session.empty()) {
    CloseSession();
    // This may be the process ending: the Close must leave before the connection goes.
    g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
  }
  g_cancellable_cancel(m_cancel);
  g_object_unref(m_cancel);
  if (m_subscription != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
  g_clear_object(&m_bus);
}

void PortalShortcuts::Bind(std::int16_t popKey, std::int16_t captureKey) {
  m_wanted = ShortcutsFor(popKey, captureKey);
  // One request at a time; the answer of the one under way starts over if the keys changed.
  if (m_closing) {
    m_createAfterClose = true;
  } else if (m_pending == nullptr && (m_wanted != m_bound || m_session.empty())) {
    Start();
  }
}

void PortalShortcuts::Start() {
  m_bound.clear();
  if (!m_session.empty()) {
    // The next session has the same handle: the portal must be done with this one first.
    CloseSession();
    m_createAfterClose = true;
    return;
  }
  CreateSession();
}

void PortalShortcuts::CreateSession() {
  m_binding = m_wanted;
  if (m_binding.empty()) return;
  if (m_bus == nullptr) {
    Unavailable("no session bus");
    return;
  }
  const std::string token = portal::NewToken("keys");
  const std::string sessionToken = kSessionToken;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(sessionToken.c_str()));
  // Some desktops (KDE 5.27) take the shortcuts with the session rather than in BindShortcuts.
  g_variant_builder_add(&options, "{sv}", "shortcuts", ShortcutList(m_binding));
  const std::string expected =
      portal::SessionPath(g_dbus_connection_get_unique_name(m_bus), sessionToken);
  m_pending = portal::Request::Start(m_bus, kInterface, "CreateSession",
                                     g_variant_new("(a{sv})", &options), token, kAnswerTimeoutMs,
                                     [this, expected](portal::Outcome outcome, GVariant* results) {
                                       OnSession(outcome, results, expected);
                                     });
}

void PortalShortcuts::OnSession(portal::Outcome outcome, GVariant* results,
                                const std::string& expected) {
  m_pending.reset();  // answered: nothing is left to drop
  if (outcome != portal::Outcome::Granted) {
    Unavailable(std::string("no session: ") + std::string(portal::OutcomeText(outcome)));
    return;
  }
  m_session = portal::TextResult(results, "session_handle").value_or(expected);
  if (m_wanted != m_binding) {
    Start();
    return;
  }
  const std::string token = portal::NewToken("bind");
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  m_pending = portal::Request::Start(
      m_bus, kInterface, "BindShortcuts",
      g_variant_new("(o@a(sa{sv})sa{sv})", m_session.c_str(), ShortcutList(m_binding), "",
                    &options),
      token, kAnswerTimeoutMs,
      [this](portal::Outcome outcome, GVariant* results) { OnBound(outcome, results); });
}

void PortalShortcuts::OnBound(portal::Outcome outcome, GVariant* results) {
  m_pending.reset();
  if (outcome != portal::Outcome::Granted) {
    CloseSession();
    Unavailable(std::string("the binding was ") + std::string(portal::OutcomeText(outcome)));
    return;
  }
  // The desktop (or its user) may have left some out: only those it names are bound.
  m_bound = m_binding;
  GVariant* named =
      results ? g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")) : nullptr;
  if (named != nullptr) {
    std::vector<std::string> ids;
    GVariantIter iter;
    g_variant_iter_init(&iter, named);
    const gchar* id = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, nullptr)) ids.emplace_back(id);
    std::erase_if(m_bound, [&](const PortalShortcut& s) {
      return std::find(ids.begin(), ids.end(), s.id) == ids.end();
    });
    g_variant_unref(named);
  }
  log::Once(log::Level::Info, "hotkeys.portal.bound",
            "hot keys: bound through the GlobalShortcuts portal, and observed in X11 windows");
  if (m_wanted != m_binding) Start();
}

void PortalShortcuts::OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar*, GVariant* parameters, gpointer data) {
  auto& self = *static_cast<PortalShortcuts*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  guint64 timestamp = 0;
  GVariant* options = nullptr;
  g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, &timestamp, &options);
  const std::string token = portal::TextResult(options, "activation_token").value_or("");
  g_variant_unref(options);
  if (self.m_session.empty() || self.m_session != session) return;  // a closed session's
  for (const PortalShortcut& s : self.m_bound) {
    if (s.id != id) continue;
    if (self.m_activated) self.m_activated(s.keyCode, token);
    return;
  }
}

void PortalShortcuts::CloseSession() {
  if (m_session.empty() || m_bus == nullptr) return;
  m_closing = true;
  g_dbus_connection_call(m_bus, portal::kBusName, m_session.c_str(),
                         "org.freedesktop.portal.Session", "Close", nullptr, nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, m_cancel, &PortalShortcuts::OnClosed,
                         this);
  m_session.clear();
}

void PortalShortcuts::OnClosed(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply != nullptr) g_variant_unref(reply);
  // Cancelled: the object is gone. Any other error (a session the portal had closed already)
  // leaves the handle free all the same.
  const bool gone = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error != nullptr) g_error_free(error);
  if (gone) return;
  auto& self = *static_cast<PortalShortcuts*>(data);
  self.m_closing = false;
  if (!self.m_createAfterClose) return;
  self.m_createAfterClose = false;
  self.CreateSession();
}

void PortalShortcuts::Unavailable(const std::string& why) {
  log::Once(log::Level::Warning, "hotkeys.portal",
            "hot keys: the desktop's GlobalShortcuts portal is not available (" + why +
                "): keys are only observed in X11 windows");
}

}  // namespace corvane::linuxdesk
