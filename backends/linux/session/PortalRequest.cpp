#include "session/PortalRequest.h"

#include <atomic>
#include <utility>

namespace corvane::linuxdesk::portal {

std::string RequestPath(std::string_view uniqueName, std::string_view token) {
  std::string sender(uniqueName.substr(uniqueName.starts_with(':') ? 1 : 0));
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kObjectPath) + "/request/" + sender + "/" + std::string(token);
}

std::string SessionPath(std::string_view uniqueName, std::string_view token) {
  std::string path = RequestPath(uniqueName, token);
  path.replace(std::string(kObjectPath).size(), 8, "/session");
  return path;
}

std::string NewToken(std::string_view prefix) {
  static std::atomic<unsigned> serial{0};
  return "corvane_" + std::string(prefix) + std::to_string(++serial);
}

Outcome OutcomeOf(std::uint32_t code) {
  switch (code) {
    case 0:
      return Outcome::Granted;
    case 1:
      return Outcome::Cancelled;
    default:
      return Outcome::Failed;
  }
}

std::string_view OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Granted:
      return "granted";
    case Outcome::Cancelled:
      return "cancelled";
    case Outcome::TimedOut:
      return "left unanswered";
    case Outcome::Failed:
      break;
  }
  return "refused or failed";
}

std::optional<std::string> TextResult(GVariant* results, const char* key) {
  if (results == nullptr || !g_variant_is_of_type(results, G_VARIANT_TYPE_VARDICT)) return {};
  g_autoptr(GVariant) value = g_variant_lookup_value(results, key, nullptr);
  if (value == nullptr || (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) &&
                           !g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)))
    return {};
  return g_variant_get_string(value, nullptr);
}

struct Request::State {
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  guint timeout = 0;
  std::string path;
  ResponseHandler done;
  bool replied = false;    // the portal has handed back the request's path
  bool open = true;        // the portal may still hold the request (and show its dialog)
  std::string closedPath;  // where a Close went before the portal had handed back its path

  ~State() { g_clear_object(&bus); }

  // Stops listening; the handler, if still there, is handed back to run once.
  ResponseHandler Finish() {
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus, subscription);
    subscription = 0;
    if (timeout != 0) g_source_remove(timeout);
    timeout = 0;
    return std::exchange(done, nullptr);
  }

  // Gives the request up: the portal is told to close it, so no dialog of the desktop outlives
  // the caller's interest. True when a Close was sent.
  bool Abandon() {
    Finish();
    if (!open) return false;
    open = false;
    // Before the reply the path is the one the token predicts; a portal that picks its own
    // gets a second Close once its reply names it (see OnCalled).
    if (!replied) closedPath = path;
    SendClose(bus, path);
    return true;
  }

  static void SendClose(GDBusConnection* bus, const std::string& path) {
    // No reply is awaited: a request that has ended meanwhile is simply gone.
    g_dbus_connection_call(bus, kBusName, path.c_str(), "org.freedesktop.portal.Request", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                           nullptr);
  }
};

namespace {

using StateRef = std::shared_ptr<Request::State>;

void DeleteRef(gpointer ref) {
  delete static_cast<StateRef*>(ref);
}

void Answer(const StateRef& state, Outcome outcome, GVariant* results) {
  state->open = false;  // a Response ends the request on the portal's side too
  if (ResponseHandler done = state->Finish()) done(outcome, results);
}

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer ref) {
  const StateRef state = *static_cast<StateRef*>(ref);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
    Answer(state, Outcome::Failed, nullptr);
    return;
  }
  guint32 code = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  Answer(state, OutcomeOf(code), results);
  g_variant_unref(results);
}

guint Subscribe(const StateRef& state) {
  // The sender filter is the portal's well-known name: GDBus only delivers signals of its
  // current owner, so no other peer can answer for the portal.
  return g_dbus_connection_signal_subscribe(
      state->bus, kBusName, "org.freedesktop.portal.Request", "Response", state->path.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &OnResponse, new StateRef(state), &DeleteRef);
}

void OnCalled(GObject* source, GAsyncResult* result, gpointer ref) {
  const StateRef state = *static_cast<StateRef*>(ref);
  DeleteRef(ref);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  state->replied = true;
  if (reply == nullptr) {
    state->open = false;  // the portal made no request
    Answer(state, Outcome::Failed, nullptr);
    return;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  if (state->path != handle) {
    // Portals older than the handle_token convention answer on a path of their own choosing.
    state->path = handle;
    if (state->done) {
      g_dbus_connection_signal_unsubscribe(state->bus, state->subscription);
      state->subscription = Subscribe(state);
    } else if (!state->closedPath.empty()) {
      // Given up before this reply: the Close went to the predicted path, not this one.
      Request::State::SendClose(state->bus, state->path);
    }
  }
}

gboolean OnTimeout(gpointer ref) {
  const StateRef state = *static_cast<StateRef*>(ref);
  state->timeout = 0;  // this source ends with the return below
  // The handler is taken before the Close is sent, so it still runs once.
  ResponseHandler done = std::exchange(state->done, nullptr);
  state->Abandon();
  if (done) done(Outcome::TimedOut, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::unique_ptr<Request> Request::Start(GDBusConnection* bus, const char* interface,
                                        const char* method, GVariant* parameters,
                                        const std::string& token, int timeoutMs,
                                        ResponseHandler done) {
  auto state = std::make_shared<State>();
  state->bus = G_DBUS_CONNECTION(g_object_ref(bus));
  state->path = RequestPath(g_dbus_connection_get_unique_name(bus), token);
  state->done = std::move(done);
  // Listening starts before the call, so a quick Response is not missed.
  state->subscription = Subscribe(state);
  state->timeout = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeoutMs), &OnTimeout,
                                      new StateRef(state), &DeleteRef);
  g_dbus_connection_call(bus, kBusName, kObjectPath, interface, method, parameters,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &OnCalled,
                         new StateRef(state));
  return std::unique_ptr<Request>(new Request(std::move(state)));
}

Request::~Request() {
  // Pending callbacks keep the state alive and find no handler left. The Close is written out
  // at once: this may be the process ending, whose bus connection goes without flushing.
  if (m_state->Abandon()) g_dbus_connection_flush_sync(m_state->bus, nullptr, nullptr);
}

}  // namespace corvane::linuxdesk::portal
