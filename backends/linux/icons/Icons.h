#pragma once

// The icon resources embedded in the executable, for the window and the tray.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Types.h"
#include "icons/IconSizes.h"

namespace corvane::linuxdesk {

// The icon resources embedded in the executable: "1" (the application icon), "ICO_GRAY" and
// "ICO_TRANSPARENT". Pictures live as long as this object.
class Icons {
 public:
  virtual ~Icons() = default;
  // Throws corvane::Failure for a name the resources lack.
  virtual IconPicture Load(std::u16string_view name) = 0;
  // The image of a loaded picture (its first, smallest size; IconSizes gives them all);
  // nullptr for a handle never handed out. Not a new reference.
  virtual GdkPixbuf* Pixbuf(std::int32_t handle) = 0;
};

std::unique_ptr<Icons> MakeIcons();

}  // namespace corvane::linuxdesk
