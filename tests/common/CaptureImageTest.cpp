#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/CaptureImage.h"

namespace corvane::capture {
namespace {

// A 3 x 2 RGB image with rows padded to 12 bytes, every pixel `colour` but `odd` at (x, y).
std::vector<std::uint8_t> Image(std::uint8_t colour, int x = -1, int y = -1, std::uint8_t odd = 0) {
  std::vector<std::uint8_t> pixels(12 + 9, colour);
  for (int i = 9; i < 12; ++i) pixels[i] = 0xEE;  // padding, never a pixel
  if (x >= 0) pixels[y * 12 + x * 3 + 1] = odd;
  return pixels;
}

TEST(CaptureImage, OneColourOnlyWhenEveryPixelMatchesTheFirst) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> pixels;
    bool oneColour;
  } cases[] = {
      {"all black", Image(0), true},
      {"all white, padding ignored", Image(255), true},
      {"one channel of the last pixel differs", Image(0, 2, 1, 1), false},
      {"the first pixel differs from the rest", Image(7, 0, 0, 8), false},
      {"a pixel of the second row differs", Image(7, 1, 1, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOneColour(c.pixels, 3, 2, 12, 3), c.oneColour) << c.what;
  // Nothing to look at, or fewer bytes than the size says: not a picture of anything.
  EXPECT_TRUE(IsOneColour({}, 0, 0, 0, 3));
  const auto shortBuffer = Image(0, 2, 1, 1);
  EXPECT_TRUE(IsOneColour({shortBuffer.data(), 15}, 3, 2, 12, 3));
}

TEST(CaptureImage, OneColourFailsWhereTheAreaShowsAWindowsEdge) {
  const std::vector<CaptureRegion> windows = {{100, 100, 300, 200}, {1000, 0, 200, 200}};
  const struct {
    const char* what;
    CaptureRegion area;
    bool failure;
  } cases[] = {
      {"the whole screen with windows on it", {0, 0, 1280, 800}, true},
      {"an area across a window's edge", {50, 50, 100, 100}, true},
      {"an area inside one window (a blank page)", {150, 150, 20, 20}, false},
      {"an area exactly one window", {100, 100, 300, 200}, false},
      {"an area of bare desktop", {500, 500, 100, 100}, false},
      {"an area touching a window's edge from outside", {0, 0, 100, 100}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(OneColourIsFailure(c.area, windows), c.failure) << c.what;
  EXPECT_FALSE(OneColourIsFailure({0, 0, 1280, 800}, {}))
      << "with no window shown, one colour is what the screen shows";
}

}  // namespace
}  // namespace corvane::capture
