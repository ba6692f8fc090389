#include "bridge/CommandAddress.h"

#include <algorithm>
#include <utility>

#include "bridge/Conversions.h"

namespace corvane::bridge {

bool IsLocalDrivePath(std::u16string_view url) {
  const std::u16string_view characters2And3 = url.substr(std::min<std::size_t>(1, url.size()), 2);
  return characters2And3 == u":\\" || characters2And3 == u":/";
}

std::optional<std::u16string> CommandText(std::u16string_view url) {
  auto pieces = Split(url, kCommandMarker);
  if (pieces.size() < 2) return std::nullopt;
  return std::move(pieces[1]);
}

}  // namespace corvane::bridge
