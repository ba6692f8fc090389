#include "SingleInstance.h"

#include <cstdio>

#include "base/Log.h"

namespace corvane::linuxwin {
namespace {

constexpr const char* kPath = "/org/corvane/Shell";
constexpr const char* kInterface = "org.corvane.Shell";
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.corvane.Shell">
    <method name="Activate"/>
    <method name="HotKey">
      <arg type="s" name="chord" direction="in"/>
      <arg type="s" name="activation_token" direction="in"/>
    </method>
  </interface>
</node>)xml";

// RequestName: fail rather than wait in the queue; its answers.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

// The running shell may be inside a synchronous script call or a modal box for a while.
constexpr gint kActivateTimeoutMs = 10000;

GDBusInterfaceInfo* InterfaceInfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node != nullptr ? node->interfaces[0] : nullptr;
}

}  // namespace

std::string SingleInstance::BusName(std::string_view displayName) {
  std::string name = "org.corvane.Shell.display";
  for (char c : displayName) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += plain ? c : '_';
  }
  return name;
}

SingleInstance::SingleInstance(std::string_view displayName) {
  m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (m_bus == nullptr) {
    log::Warning("single-instance", "no session bus: a shell already running is not looked for");
    return;
  }
  static const GDBusInterfaceVTable vtable = {&SingleInstance::OnMethodCall, nullptr, nullptr, {}};
  // Served before the name is ours, so a start right after ours finds it answering.
  if (GDBusInterfaceInfo* info = InterfaceInfo())
    m_objectId =
        g_dbus_connection_register_object(m_bus, kPath, info, &vtable, this, nullptr, nullptr);
  const std::string name = BusName(displayName);
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply == nullptr) {
    log::Warning("single-instance", "the session bus refused the shell's name: not checked");
    return;
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
    m_outcome = Outcome::First;
    log::Once(log::Level::Info, "single-instance", "first shell on this display: " + name);
    return;
  }

  g_autoptr(GVariant) activated = g_dbus_connection_call_sync(
      m_bus, name.c_str(), kPath, kInterface, "Activate", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr, nullptr);
  if (activated != nullptr) {
    m_outcome = Outcome::HandedOver;
    std::fputs("corvane: already running on this display; its window is brought to the front\n",
               stderr);
  } else {
    m_outcome = Outcome::NoAnswer;
    std::fputs("corvane: already running on this display, but it did not answer\n", stderr);
  }
}

SingleInstance::~SingleInstance() {
  if (m_bus == nullptr) return;
  if (m_objectId != 0) g_dbus_connection_unregister_object(m_bus, m_objectId);
  g_object_unref(m_bus);
}

int SingleInstance::HandOverChord(std::string_view displayName, std::string_view chord,
                                  std::string_view token) {
  const std::string key = chord == "popup" ? "pop-up key" : "capture key";
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    std::fputs(("corvane: no session bus, so no running shell to take the " + key + "\n").c_str(),
               stderr);
    return 1;
  }
  const std::string name = BusName(displayName);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, name.c_str(), kPath, kInterface, "HotKey",
      g_variant_new("(ss)", std::string(chord).c_str(), std::string(token).c_str()), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr, &error);
  int status = 0;
  if (reply != nullptr) {
    g_variant_unref(reply);
  } else {
    const bool none = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
    std::fputs(
        none
            ? ("corvane: no shell runs on this display to take the " + key + "\n").c_str()
            : ("corvane: the shell running on this display did not take the " + key + "\n").c_str(),
        stderr);
    g_error_free(error);
    status = 1;
  }
  g_object_unref(bus);
  return status;
}

void SingleInstance::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* method, GVariant* parameters,
                                  GDBusMethodInvocation* invocation, gpointer self) {
  auto* instance = static_cast<SingleInstance*>(self);
  if (std::string_view(method) == "HotKey") {
    const gchar* chord = nullptr;
    const gchar* token = nullptr;
    g_variant_get(parameters, "(&s&s)", &chord, &token);
    if (std::string_view(chord) != "popup" && std::string_view(chord) != "capture") {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such chord");
      return;
    }
    if (!instance->m_hotKey) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.corvane.Shell.Error.NotReady",
                                                 "the shell has no window yet");
      return;
    }
    const std::string chordId = chord, activation = token;
    // Answered first, as for Activate.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const auto hotKey = instance->m_hotKey;
    try {
      hotKey(chordId, activation);
    } catch (...) {
      // A failure must not unwind into GLib's dispatch.
    }
    return;
  }
  if (std::string_view(method) != "Activate" || !instance->m_activate) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.corvane.Shell.Error.NotReady",
                                               "the shell has no window to bring up");
    return;
  }
  // Answered first: bringing the window up yields to pending events, and the caller only
  // waits to know that the request arrived.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  const auto activate = instance->m_activate;
  try {
    activate();
  } catch (...) {
    // A failure must not unwind into GLib's dispatch.
  }
}

}  // namespace corvane::linuxwin
