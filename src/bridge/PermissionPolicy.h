#pragma once

// What a page may use without asking the agent: the console's pages get the few features the
// console needs (its notifications, the new-chat sound, the microphone of its voice calls and
// the files it offers for download); nothing else is granted, to the console or to anyone. Who
// the console is: the origins the command channel trusts.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::bridge {

enum class Permission {
  Notifications,
  Autoplay,  // media that plays with sound before the agent touched the page
  Microphone,
  Downloads,  // saving a file the page offers in the agent's downloads folder
  Camera,
  Geolocation,
  Clipboard,
  Other,  // anything the engine asks about that has no name here
};

// Lower case, for the log: "notifications", "autoplay", ...
std::string_view NameOf(Permission permission);

// The origins the command channel trusts, from the same inputs: the start address the command
// line or the desk's console setting gives, the built-in login address, and the desk's further
// trusted origins.
std::vector<std::u16string> ConsoleOrigins(std::u16string_view commandLine,
                                           std::u16string_view consoleAddress,
                                           std::u16string_view trustedOrigins);

// Whether the document at `requester` (its address or its origin) may use `permission`.
bool Grants(Permission permission, std::u16string_view requester,
            const std::vector<std::u16string>& consoleOrigins);

// The rule applied to one session's requests, with its refusals logged at info: once per origin
// and permission, for a bounded number of them (a hostile page may ask from as many host names
// as it likes).
class PermissionRule {
 public:
  static constexpr std::size_t kRefusalsNamed = 64;

  explicit PermissionRule(std::vector<std::u16string> consoleOrigins = {})
      : m_origins(std::move(consoleOrigins)) {}

  bool Decide(Permission permission, std::u16string_view requester);
  const std::vector<std::u16string>& Origins() const { return m_origins; }

 private:
  std::vector<std::u16string> m_origins;
  std::set<std::pair<std::u16string, Permission>> m_refused;
  bool m_toldOfMore = false;
};

}  // namespace corvane::bridge
