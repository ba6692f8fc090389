#include "bridge/CommandAddress.h"

#include <algorithm>

namespace corvane::bridge {

bool IsLocalDrivePath(std::u16string_view url) {
  const std::u16string_view characters2And3 = url.substr(std::min<std::size_t>(1, url.size()), 2);
  return characters2And3 == u":\\" || characters2And3 == u":/";
}

// The second piece of the address split at the marker, found without splitting: every
// navigation of the page passes here, and one without a marker must cost no allocation.
std::optional<std::u16string> CommandText(std::u16string_view url) {
  const std::size_t marker = url.find(kCommandMarker);
  if (marker == std::u16string_view::npos) return std::nullopt;
  const std::size_t from = marker + kCommandMarker.size();
  const std::size_t next = url.find(kCommandMarker, from);
  return std::u16string(url.substr(from, next == std::u16string_view::npos ? next : next - from));
}

}  // namespace corvane::bridge
