#include "bridge/PermissionPolicy.h"

#include <algorithm>

#include "app/StartAddress.h"
#include "base/Log.h"
#include "bridge/SenderOrigin.h"

namespace corvane::bridge {

std::string_view NameOf(Permission permission) {
  switch (permission) {
    case Permission::Notifications:
      return "notifications";
    case Permission::Autoplay:
      return "autoplay";
    case Permission::Microphone:
      return "microphone";
    case Permission::Downloads:
      return "downloads";
    case Permission::Camera:
      return "camera";
    case Permission::Geolocation:
      return "geolocation";
    case Permission::Clipboard:
      return "clipboard";
    case Permission::Other:
      break;
  }
  return "other";
}

std::vector<std::u16string> ConsoleOrigins(std::u16string_view commandLine,
                                           std::u16string_view consoleAddress,
                                           std::u16string_view trustedOrigins) {
  return AllowedOrigins(app::StartBaseAddress(commandLine, consoleAddress),
                        app::DefaultLoginAddress(), trustedOrigins);
}

bool Grants(Permission permission, std::u16string_view requester,
            const std::vector<std::u16string>& consoleOrigins) {
  // The camera, the location and the clipboard the console never needs.
  const bool listed = permission == Permission::Notifications ||
                      permission == Permission::Autoplay || permission == Permission::Microphone ||
                      permission == Permission::Downloads;
  return listed && IsAllowedSender(requester, consoleOrigins);
}

bool PermissionRule::Decide(Permission permission, std::u16string_view requester) {
  if (Grants(permission, requester, m_origins)) return true;
  // An origin is ASCII, and no secret; the rest of the address may be.
  const std::u16string origin = OriginOf(requester).value_or(u"an address with no origin");
  if (m_refused.count({origin, permission}) != 0) return false;
  if (m_refused.size() >= kRefusalsNamed) {
    if (!std::exchange(m_toldOfMore, true))
      log::Info("permission.refused.more", "further permission requests were refused");
    return false;
  }
  m_refused.insert({origin, permission});
  const std::string text(origin.begin(), origin.end());
  // A kind of its own per line: the log holds back lines of one kind that come close together.
  log::Info("permission.refused." + std::string(NameOf(permission)) + "." + text,
            "the " + std::string(NameOf(permission)) + " permission was refused to " + text);
  return false;
}

}  // namespace corvane::bridge
