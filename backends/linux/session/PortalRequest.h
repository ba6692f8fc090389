#pragma once

// Calls to the desktop portal (org.freedesktop.portal.Desktop on the session bus) that answer
// through a Request object's Response signal: the caller picks a token, the portal derives the
// request's path from it and the caller's unique name, and the result arrives later.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::linuxdesk::portal {

inline constexpr char kBusName[] = "org.freedesktop.portal.Desktop";
inline constexpr char kObjectPath[] = "/org/freedesktop/portal/desktop";

// The request path for `token` of the caller `uniqueName` (":1.42" becomes "1_42").
std::string RequestPath(std::string_view uniqueName, std::string_view token);
// The session path for a session token, derived the same way.
std::string SessionPath(std::string_view uniqueName, std::string_view token);
// A token no other request of this process uses; letters, digits and '_' only.
std::string NewToken(std::string_view prefix);

// What a Response's code means: 0 granted, 1 cancelled by the user, anything else a failure;
// TimedOut is no code: the portal gave no answer in time.
enum class Outcome { Granted, Cancelled, Failed, TimedOut };
Outcome OutcomeOf(std::uint32_t code);
std::string_view OutcomeText(Outcome outcome);

// A text result of an a{sv} vardict, taking a string or an object path; none when `results`
// is null, lacks the key or holds another type.
std::optional<std::string> TextResult(GVariant* results, const char* key);

// `results` is the Response's a{sv}; null when the call itself failed (outcome Failed then) or
// timed out.
using ResponseHandler = std::function<void(Outcome outcome, GVariant* results)>;

// One call that answers through a Response. `done` runs at most once, on the thread-default
// main context of the caller.
//
// A request given up before its Response (the time-out, or destroying this object: the
// caller's cancel, its window closing, the process ending) is closed with Request.Close on its
// path, the one the portal handed back or, before that reply, the one the token predicts. The
// portal then closes the desktop's side of it, so no dialog of the desktop outlives the call.
class Request {
 public:
  // Calls `method` of `interface` with `parameters` (a floating tuple whose options carry
  // handle_token = `token`). The Response is only taken from the portal's owner. No answer
  // within `timeoutMs` counts as a failure, and the request is closed. Destroying the Request
  // before an answer closes it too; `done` then never runs.
  static std::unique_ptr<Request> Start(GDBusConnection* bus, const char* interface,
                                        const char* method, GVariant* parameters,
                                        const std::string& token, int timeoutMs,
                                        ResponseHandler done);
  ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  struct State;

 private:
  explicit Request(std::shared_ptr<State> state) : m_state(std::move(state)) {}
  std::shared_ptr<State> m_state;
};

}  // namespace corvane::linuxdesk::portal
