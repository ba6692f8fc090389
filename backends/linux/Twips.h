#pragma once

// Form geometry is in twips at a fixed 15 to the pixel, whatever the display's resolution.

#include <cmath>
#include <cstdint>

#include "base/Types.h"

namespace corvane::linuxwin {

inline int ToPixels(std::int32_t twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

inline std::int32_t ToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

}  // namespace corvane::linuxwin
