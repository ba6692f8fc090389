#pragma once

// Reading a navigation address as the page's command channel sees it.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::bridge {

inline constexpr std::u16string_view kCommandMarker = u"[CMD]";

// True when characters 2 and 3 of the address are ":\" or ":/", as in C:\x or D:/x.
bool IsLocalDrivePath(std::u16string_view url);

// The text between the first marker and the next one (or the end), or nothing when the
// address holds no marker.
std::optional<std::u16string> CommandText(std::u16string_view url);

}  // namespace corvane::bridge
