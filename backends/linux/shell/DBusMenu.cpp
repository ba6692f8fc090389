#include "shell/DBusMenu.h"

#include <algorithm>

#include "base/Failure.h"

namespace corvane::linuxdesk {
namespace {

constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kNoSuchItem = "org.freedesktop.DBus.Error.InvalidArgs";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* MenuInterfaceInfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node != nullptr ? node->interfaces[0] : nullptr;
}

bool Wanted(const std::vector<std::string>& names, const char* name) {
  return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> Strings(GVariant* array) {
  std::vector<std::string> result;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  const gchar* text = nullptr;
  while (g_variant_iter_next(&iter, "&s", &text)) result.emplace_back(text);
  return result;
}

std::vector<int> Ids(GVariant* array) {
  std::vector<int> result;
  GVariantIter iter;
  g_variant_iter_init(&iter, array);
  gint32 id = 0;
  while (g_variant_iter_next(&iter, "i", &id)) result.push_back(id);
  return result;
}

GVariant* IdArray(const std::vector<int>& ids) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("ai"));
  for (int id : ids) g_variant_builder_add(&builder, "i", id);
  return g_variant_builder_end(&builder);
}

}  // namespace

std::string MenuLabel(std::string_view text) {
  std::string label;
  for (char c : text) {
    if (c == '_') label += '_';
    label += c;
  }
  return label;
}

std::optional<int> MenuEntryOfId(int id, std::size_t count) {
  if (id < 1 || static_cast<std::size_t>(id) > count) return std::nullopt;
  return id - 1;
}

std::optional<GVariant*> MenuItemProperties(const std::vector<std::string>& texts, int id,
                                            const std::vector<std::string>& names) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    if (Wanted(names, "children-display"))
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&props);
  }
  const auto entry = MenuEntryOfId(id, texts.size());
  if (!entry) {
    g_variant_builder_clear(&props);
    return std::nullopt;
  }
  if (Wanted(names, "label"))
    g_variant_builder_add(
        &props, "{sv}", "label",
        g_variant_new_string(MenuLabel(texts[static_cast<std::size_t>(*entry)]).c_str()));
  if (Wanted(names, "enabled"))
    g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(TRUE));
  if (Wanted(names, "visible"))
    g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
  return g_variant_builder_end(&props);
}

std::optional<GVariant*> MenuLayout(const std::vector<std::string>& texts, int parentId, int depth,
                                    const std::vector<std::string>& names) {
  const auto props = MenuItemProperties(texts, parentId, names);
  if (!props) return std::nullopt;
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Only the root has children, and they have none: any depth other than 0 reaches them all.
  if (parentId == 0 && depth != 0) {
    for (int id = 1; id <= static_cast<int>(texts.size()); ++id) {
      GVariantBuilder none;
      g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
      GVariant* child = g_variant_new("(i@a{sv}@av)", id, *MenuItemProperties(texts, id, names),
                                      g_variant_builder_end(&none));
      g_variant_builder_add(&children, "v", child);
    }
  }
  return g_variant_new("(i@a{sv}@av)", parentId, *props, g_variant_builder_end(&children));
}

DBusMenu::DBusMenu(GDBusConnection* bus, std::string path, Handlers handlers)
    : m_bus(G_DBUS_CONNECTION(g_object_ref(bus))),
      m_path(std::move(path)),
      m_handlers(std::move(handlers)) {
  static const GDBusInterfaceVTable vtable = {
      &DBusMenu::OnMethodCall, &DBusMenu::OnGetProperty, nullptr, {}};
  GDBusInterfaceInfo* info = MenuInterfaceInfo();
  if (info != nullptr)
    m_objectId = g_dbus_connection_register_object(m_bus, m_path.c_str(), info, &vtable, this,
                                                   nullptr, nullptr);
  if (m_objectId == 0) {
    g_object_unref(m_bus);
    throw Failure("cannot export the tray menu");
  }
  m_handedOut = Texts();
}

DBusMenu::~DBusMenu() {
  g_dbus_connection_unregister_object(m_bus, m_objectId);
  g_object_unref(m_bus);
}

std::vector<std::string> DBusMenu::Texts() const {
  return m_handlers.texts ? m_handlers.texts() : std::vector<std::string>{};
}

void DBusMenu::Refresh() {
  if (Texts() == m_handedOut) return;
  ++m_revision;
  g_dbus_connection_emit_signal(m_bus, nullptr, m_path.c_str(), kMenuInterface, "LayoutUpdated",
                                g_variant_new("(ui)", m_revision, 0), nullptr);
}

void DBusMenu::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* method, GVariant* parameters,
                            GDBusMethodInvocation* invocation, gpointer self) {
  auto* menu = static_cast<DBusMenu*>(self);
  const std::string name = method;
  const std::vector<std::string> texts = menu->Texts();
  auto noSuchItem = [&] {
    g_dbus_method_invocation_return_dbus_error(invocation, kNoSuchItem,
                                               "no menu item with that id");
  };

  if (name == "GetLayout") {
    gint32 parentId = 0, depth = 0;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parentId, &depth, &names);
    const auto layout = MenuLayout(texts, parentId, depth, Strings(names));
    g_variant_unref(names);
    if (!layout) return noSuchItem();
    menu->m_handedOut = texts;
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", menu->m_revision, *layout));
    return;
  }
  if (name == "GetGroupProperties") {
    GVariant* idsValue = nullptr;
    GVariant* namesValue = nullptr;
    g_variant_get(parameters, "(@ai@as)", &idsValue, &namesValue);
    std::vector<int> ids = Ids(idsValue);
    const std::vector<std::string> names = Strings(namesValue);
    g_variant_unref(idsValue);
    g_variant_unref(namesValue);
    // No ids asks for every item.
    if (ids.empty())
      for (int id = 0; id <= static_cast<int>(texts.size()); ++id) ids.push_back(id);
    GVariantBuilder result;
    g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
    for (int id : ids) {
      if (const auto props = MenuItemProperties(texts, id, names))
        g_variant_builder_add(&result, "(i@a{sv})", id, *props);
    }
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result)));
    return;
  }
  if (name == "GetProperty") {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    const auto props = MenuItemProperties(texts, id, {property});
    GVariant* value = props ? g_variant_lookup_value(*props, property, nullptr) : nullptr;
    if (props) g_variant_unref(g_variant_ref_sink(*props));
    if (value == nullptr) return noSuchItem();
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
    return;
  }
  if (name == "AboutToShow") {
    gint32 id = 0;
    g_variant_get(parameters, "(i)", &id);
    if (id != 0 && !MenuEntryOfId(id, texts.size())) return noSuchItem();
    // The texts are read afresh with every layout; a change since has been announced.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    return;
  }
  if (name == "AboutToShowGroup") {
    GVariant* idsValue = nullptr;
    g_variant_get(parameters, "(@ai)", &idsValue);
    std::vector<int> errors;
    for (int id : Ids(idsValue))
      if (id != 0 && !MenuEntryOfId(id, texts.size())) errors.push_back(id);
    g_variant_unref(idsValue);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai@ai)", IdArray({}), IdArray(errors)));
    return;
  }

  // Events: the panel gets its answer before the choice is handled, since handling it may open
  // a modal question, and may remove the tray icon and this menu with it.
  std::vector<int> chosen;
  if (name == "Event") {
    gint32 id = 0;
    const gchar* eventId = nullptr;
    GVariant* data = nullptr;
    guint32 timestamp = 0;
    g_variant_get(parameters, "(i&svu)", &id, &eventId, &data, &timestamp);
    g_variant_unref(data);
    const bool clicked = std::string(eventId) == "clicked";
    if (id != 0 && !MenuEntryOfId(id, texts.size())) return noSuchItem();
    if (clicked && id != 0) chosen.push_back(*MenuEntryOfId(id, texts.size()));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    std::vector<int> errors;
    std::size_t count = 0;
    gint32 id = 0;
    const gchar* eventId = nullptr;
    GVariant* data = nullptr;
    guint32 timestamp = 0;
    while (g_variant_iter_next(events, "(i&svu)", &id, &eventId, &data, &timestamp)) {
      ++count;
      g_variant_unref(data);
      if (id != 0 && !MenuEntryOfId(id, texts.size())) {
        errors.push_back(id);
      } else if (id != 0 && std::string(eventId) == "clicked") {
        chosen.push_back(*MenuEntryOfId(id, texts.size()));
      }
    }
    g_variant_iter_free(events);
    if (count != 0 && errors.size() == count) return noSuchItem();
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", IdArray(errors)));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
    return;
  }
  const auto handler = menu->m_handlers.chosen;
  if (!handler) return;
  for (int index : chosen) handler(index);
}

GVariant* DBusMenu::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* property, GError**, gpointer) {
  const std::string name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  return g_variant_new_strv(nullptr, 0);  // IconThemePath: the entries have no icons
}

}  // namespace corvane::linuxdesk
