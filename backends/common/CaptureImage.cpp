#include "common/CaptureImage.h"

#include <algorithm>
#include <cstring>

namespace corvane::capture {

bool IsOneColour(std::span<const std::uint8_t> pixels, int width, int height, int stride,
                 int channels) {
  if (width <= 0 || height <= 0 || channels <= 0) return true;
  const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  // The last row may stop at its last pixel, without the padding of the others.
  if (pixels.size() <
      static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) + rowBytes)
    return true;
  const std::uint8_t* first = pixels.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x)
      if (std::memcmp(row + static_cast<std::size_t>(x) * channels, first, channels) != 0)
        return false;
  }
  return true;
}

namespace {

bool Intersect(const CaptureRegion& a, const CaptureRegion& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Contains(const CaptureRegion& outer, const CaptureRegion& inner) {
  return outer.x <= inner.x && outer.y <= inner.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

bool OneColourIsFailure(const CaptureRegion& area, std::span<const CaptureRegion> shownWindows) {
  const auto seen = [&](const CaptureRegion& w) {
    return w.width > 0 && w.height > 0 && Intersect(area, w);
  };
  const auto holds = [&](const CaptureRegion& w) { return Contains(w, area); };
  return std::any_of(shownWindows.begin(), shownWindows.end(), seen) &&
         std::none_of(shownWindows.begin(), shownWindows.end(), holds);
}

}  // namespace corvane::capture
