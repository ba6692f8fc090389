// A portal request the caller gives up on is closed on the portal, against a stand-in portal
// on a private bus that records every Request.Close it gets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/PortalRequest.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;
using testing::SpinFor;
using testing::SpinUntil;

constexpr char kAskInterface[] = "org.corvane.TestAsk";

// Parsed once and kept for the whole test program: each call of a test must not make another.
GDBusInterfaceInfo* AskInterface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
      "<node><interface name='org.corvane.TestAsk'><method name='Ask'>"
      "<arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
      "</method></interface></node>",
      nullptr);
  return node->interfaces[0];
}

GDBusInterfaceInfo* RequestInterface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
      "<node><interface name='org.freedesktop.portal.Request'>"
      "<method name='Close'/></interface></node>",
      nullptr);
  return node->interfaces[0];
}

// Owns the portal's name on a private dbus-daemon. Ask(a{sv}) -> (o) makes a request as a
// portal does; every Close on one of the client's request paths is recorded.
class StandInPortal {
 public:
  StandInPortal() {
    m_dir = testing::MakeTempDir();
    const std::string address = "unix:path=" + m_dir + "/bus";
    m_daemon = std::make_unique<testing::Child>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address});
    // The daemon's socket file exists a moment before it listens: a busy machine sees that
    // moment, so connecting is tried again until the daemon answers.
    SpinUntil([&] {
      if (access((m_dir + "/bus").c_str(), F_OK) != 0) return false;
      if (m_portal == nullptr) m_portal = Connect(address);
      if (m_client == nullptr) m_client = Connect(address);
      return m_portal != nullptr && m_client != nullptr;
    });
    if (m_portal == nullptr || m_client == nullptr) return;
    static const GDBusInterfaceVTable ask{&StandInPortal::OnAsk, nullptr, nullptr, {}};
    static const GDBusSubtreeVTable requestVtable{
        nullptr, &StandInPortal::Introspect, &StandInPortal::Dispatch, {}};
    g_dbus_connection_register_object(m_portal, portal::kObjectPath, AskInterface(), &ask, this,
                                      nullptr, nullptr);
    // Subtrees dispatch their direct children only: the client's request paths.
    const std::string requests = Predicted("");
    g_dbus_connection_register_subtree(
        m_portal, requests.substr(0, requests.size() - 1).c_str(), &requestVtable,
        G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES, this, nullptr, nullptr);
    m_owner = g_bus_own_name_on_connection(
        m_portal, portal::kBusName, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) {
          static_cast<StandInPortal*>(self)->m_owned = true;
        },
        nullptr, this, nullptr);
    SpinUntil([&] { return m_owned; });
  }
  ~StandInPortal() {
    if (m_owner != 0) g_bus_unown_name(m_owner);
    for (GDBusMethodInvocation* held : m_held) g_object_unref(held);
    g_clear_object(&m_client);
    g_clear_object(&m_portal);
    m_daemon.reset();
    testing::RemoveTree(m_dir);
  }

  bool ready() const { return m_owned; }
  GDBusConnection* client() const { return m_client; }
  std::string Predicted(const std::string& token) const {
    return portal::RequestPath(g_dbus_connection_get_unique_name(m_client), token);
  }

  // Starts a request on the client's side.
  std::unique_ptr<portal::Request> Ask(const std::string& token, int timeoutMs) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    return portal::Request::Start(m_client, kAskInterface, "Ask",
                                  g_variant_new("(a{sv})", &options), token, timeoutMs,
                                  [this](portal::Outcome outcome, GVariant* results) {
                                    answers.push_back(outcome);
                                    uri = portal::TextResult(results, "uri");
                                  });
  }

  // Answers the request on `path` as the desktop would.
  void Respond(const std::string& path, std::uint32_t code) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "uri", g_variant_new_string("file:///shot.png"));
    g_dbus_connection_emit_signal(m_portal, nullptr, path.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", code, &results), nullptr);
  }

  // Hands back `path` for the oldest Ask held.
  void Reply(const std::string& path) {
    ASSERT_FALSE(m_held.empty());
    GDBusMethodInvocation* invocation = m_held.front();
    m_held.erase(m_held.begin());
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
  }

  // How the next Ask is answered: with the predicted path, held for Reply, or an error.
  enum class Next { HandBack, Hold, Fail } next = Next::HandBack;
  std::vector<std::string> closes;  // the paths Close reached, in order
  std::vector<portal::Outcome> answers;
  std::optional<std::string> uri;

 private:
  static GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }

  static void OnAsk(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& self = *static_cast<StandInPortal*>(data);
    if (self.next == Next::Fail) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "no");
      return;
    }
    if (self.next == Next::Hold) {
      // The handler's reference goes with it: Reply's return, or the destructor, drops it.
      self.m_held.push_back(invocation);
      return;
    }
    GVariant* options = g_variant_get_child_value(parameters, 0);
    const auto token = portal::TextResult(options, "handle_token");
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(
        invocation,
        g_variant_new("(o)", portal::RequestPath(sender, token.value_or("none")).c_str()));
  }

  static GDBusInterfaceInfo** Introspect(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                         gpointer) {
    auto** list = g_new0(GDBusInterfaceInfo*, 2);
    list[0] = g_dbus_interface_info_ref(RequestInterface());
    return list;
  }

  static const GDBusInterfaceVTable* Dispatch(GDBusConnection*, const gchar*, const gchar*,
                                              const gchar*, const gchar*, gpointer* data,
                                              gpointer self) {
    static const GDBusInterfaceVTable close{
        [](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation* invocation, gpointer portal) {
          static_cast<StandInPortal*>(portal)->closes.emplace_back(path);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    *data = self;
    return &close;
  }

  std::string m_dir;
  std::unique_ptr<testing::Child> m_daemon;
  GDBusConnection* m_portal = nullptr;
  GDBusConnection* m_client = nullptr;
  guint m_owner = 0;
  bool m_owned = false;
  std::vector<GDBusMethodInvocation*> m_held;
};

class PortalRequestClose : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HasProgram("dbus-daemon")) GTEST_SKIP() << "needs dbus-daemon";
    ASSERT_TRUE(m_portal.ready()) << "the stand-in portal did not get its name";
  }
  StandInPortal m_portal;
};

TEST_F(PortalRequestClose, ATimeOutClosesTheRequestAndFailsOnce) {
  auto request = m_portal.Ask("t1", 300);
  ASSERT_TRUE(SpinUntil([&] { return !m_portal.answers.empty(); }));
  EXPECT_EQ(m_portal.answers, std::vector{portal::Outcome::TimedOut});
  ASSERT_TRUE(SpinUntil([&] { return !m_portal.closes.empty(); }));
  EXPECT_EQ(m_portal.closes, std::vector{m_portal.Predicted("t1")});
  // A Response that comes after all, or dropping the request now, changes nothing.
  m_portal.Respond(m_portal.Predicted("t1"), 0);
  request.reset();
  SpinFor(300ms);
  EXPECT_EQ(m_portal.answers.size(), 1u);
  EXPECT_EQ(m_portal.closes.size(), 1u);
}

TEST_F(PortalRequestClose, DroppingAPendingRequestClosesItAndAnAnsweredOneIsLeftAlone) {
  auto dropped = m_portal.Ask("t2", 60000);
  SpinFor(100ms);  // the portal has handed back the path
  dropped.reset();
  ASSERT_TRUE(SpinUntil([&] { return !m_portal.closes.empty(); }));
  EXPECT_EQ(m_portal.closes, std::vector{m_portal.Predicted("t2")});
  EXPECT_TRUE(m_portal.answers.empty()) << "a dropped request's handler never runs";

  auto answered = m_portal.Ask("t3", 60000);
  SpinFor(100ms);
  m_portal.Respond(m_portal.Predicted("t3"), 0);
  ASSERT_TRUE(SpinUntil([&] { return !m_portal.answers.empty(); }));
  EXPECT_EQ(m_portal.answers, std::vector{portal::Outcome::Granted});
  EXPECT_EQ(m_portal.uri, "file:///shot.png");
  answered.reset();
  SpinFor(300ms);
  EXPECT_EQ(m_portal.closes.size(), 1u) << "an answered request has nothing left to close";
}

TEST_F(PortalRequestClose, GivenUpBeforeThePortalNamedItsOwnPathBothPathsAreClosed) {
  m_portal.next = StandInPortal::Next::Hold;
  auto request = m_portal.Ask("t4", 60000);
  SpinFor(100ms);
  request.reset();
  ASSERT_TRUE(SpinUntil([&] { return m_portal.closes.size() == 1; }));
  EXPECT_EQ(m_portal.closes[0], m_portal.Predicted("t4"));
  // A portal older than the handle_token convention names a path of its own.
  const std::string own = m_portal.Predicted("old17");
  m_portal.Reply(own);
  ASSERT_TRUE(SpinUntil([&] { return m_portal.closes.size() == 2; }));
  EXPECT_EQ(m_portal.closes[1], own);
}

TEST_F(PortalRequestClose, ACallThePortalRefusedHasNoRequestToClose) {
  m_portal.next = StandInPortal::Next::Fail;
  auto request = m_portal.Ask("t5", 60000);
  ASSERT_TRUE(SpinUntil([&] { return !m_portal.answers.empty(); }));
  EXPECT_EQ(m_portal.answers, std::vector{portal::Outcome::Failed});
  request.reset();
  SpinFor(300ms);
  EXPECT_TRUE(m_portal.closes.empty());
}

}  // namespace
}  // namespace corvane::linuxdesk
