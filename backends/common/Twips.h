#pragma once

// Form geometry is in twips at a fixed 15 to the pixel, whatever the display's resolution.
// Twips become pixels rounded to the nearest, halves away from zero.

#include <cstdint>

#include "base/Types.h"

namespace corvane::backend {

inline int ToPixels(std::int32_t twips) {
  const std::int64_t half = kTwipsPerPixel / 2;
  const std::int64_t value = twips;
  return static_cast<int>((value >= 0 ? value + half : value - half) / kTwipsPerPixel);
}

inline std::int32_t ToTwips(int pixels) {
  return pixels * kTwipsPerPixel;
}

}  // namespace corvane::backend
