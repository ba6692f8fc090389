#include "bridge/SenderOrigin.h"

#include <algorithm>

#include "bridge/Conversions.h"

namespace corvane::bridge {
namespace {

bool AllDigits(std::u16string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A host of letters, digits, '-', '.', '_' or a bracketed IPv6 literal; anything else (blanks,
// percent escapes, quotes) is no host the shell compares.
bool PlainHost(std::u16string_view host) {
  if (host.empty()) return false;
  if (host.front() == u'[') {
    return host.size() > 2 && host.back() == u']' &&
           std::all_of(host.begin() + 1, host.end() - 1, [](char16_t c) {
             return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || c == u':' || c == u'.';
           });
  }
  return std::all_of(host.begin(), host.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
           c == u'_';
  });
}

}  // namespace

std::optional<std::u16string> OriginOf(std::u16string_view address) {
  const std::size_t colon = address.find(u"://");
  if (colon == std::u16string_view::npos) return std::nullopt;
  const std::u16string scheme = AsciiLowered(address.substr(0, colon));
  std::u16string_view defaultPort;
  if (scheme == u"http")
    defaultPort = u"80";
  else if (scheme == u"https")
    defaultPort = u"443";
  else
    return std::nullopt;

  std::u16string_view authority = address.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of(u"/?#\\"));
  if (const std::size_t at = authority.rfind(u'@'); at != std::u16string_view::npos)
    authority = authority.substr(at + 1);

  std::u16string_view host = authority;
  std::u16string_view port = defaultPort;
  const std::size_t bracket = authority.rfind(u']');
  const std::size_t portColon = authority.rfind(u':');
  if (portColon != std::u16string_view::npos &&
      (bracket == std::u16string_view::npos || portColon > bracket)) {
    host = authority.substr(0, portColon);
    const std::u16string_view written = authority.substr(portColon + 1);
    if (!written.empty()) {
      if (!AllDigits(written) || written.size() > 5) return std::nullopt;
      port = written;
    }
  }
  while (port.size() > 1 && port.front() == u'0') port.remove_prefix(1);
  if (port == u"0" || (port.size() == 5 && port > u"65535")) return std::nullopt;

  const std::u16string lowerHost = AsciiLowered(host);
  if (!PlainHost(lowerHost)) return std::nullopt;
  return scheme + u"://" + lowerHost + u":" + std::u16string(port);
}

std::u16string BuiltInTrustedOrigins() {
  return CORVANE_TRUSTED_ORIGINS;
}

std::vector<std::u16string> AllowedOrigins(std::u16string_view startAddress,
                                           std::u16string_view defaultAddress,
                                           std::u16string_view configured) {
  std::vector<std::u16string> origins;
  auto add = [&](std::u16string_view address) {
    const std::optional<std::u16string> origin = OriginOf(address);
    if (origin && std::find(origins.begin(), origins.end(), *origin) == origins.end())
      origins.push_back(*origin);
  };
  add(startAddress);
  add(defaultAddress);
  std::size_t from = 0;
  while (from <= configured.size()) {
    const std::size_t end = configured.find_first_of(u" ,;\t\n", from);
    add(configured.substr(
        from, end == std::u16string_view::npos ? std::u16string_view::npos : end - from));
    if (end == std::u16string_view::npos) break;
    from = end + 1;
  }
  return origins;
}

bool IsAllowedSender(std::u16string_view senderAddress,
                     const std::vector<std::u16string>& allowed) {
  const std::optional<std::u16string> origin = OriginOf(senderAddress);
  return origin && std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
}

CommandVerdict JudgeCommand(std::u16string_view senderAddress, std::u16string_view address,
                            const std::vector<std::u16string>& allowed) {
  if (!IsAllowedSender(senderAddress, allowed)) return CommandVerdict::ForeignSender;
  if (!IsAllowedSender(address, allowed)) return CommandVerdict::ForeignAddress;
  return CommandVerdict::Carried;
}

}  // namespace corvane::bridge
