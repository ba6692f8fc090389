#pragma once

// Telling a real capture from one that saw nothing. A compositor that keeps the screen from a
// program (XWayland's root window holds no Wayland surfaces) hands back a picture of one
// colour; reported as "ok" it would be a lie.

#include <cstdint>
#include <span>

#include "common/CaptureSettings.h"

namespace corvane::capture {

// True when every pixel of the image (rows `stride` bytes apart, `channels` bytes a pixel)
// has the same value in every channel. An empty image counts as one colour.
bool IsOneColour(std::span<const std::uint8_t> pixels, int width, int height, int stride,
                 int channels);

// Whether a capture of `area` that came back in one colour has failed, given the windows the
// screen is known to show. One colour is believable for an area inside one window (a blank part
// of a page) or on the bare desktop; an area that holds a window's edge cannot be one colour.
bool OneColourIsFailure(const CaptureRegion& area, std::span<const CaptureRegion> shownWindows);

}  // namespace corvane::capture
