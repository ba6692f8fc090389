#pragma once

// The ICO files of src/resources/icons, compiled into the executable by the build.

#include <span>
#include <string_view>

namespace corvane::linuxdesk {

struct EmbeddedIcon {
  std::u16string_view name;  // the resource name: "1", "ICO_GRAY", "ICO_TRANSPARENT"
  std::span<const unsigned char> bytes;
};

std::span<const EmbeddedIcon> EmbeddedIcons();

}  // namespace corvane::linuxdesk
