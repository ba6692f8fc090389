#pragma once

// What the capture control's five values ask for. The page and the control agree on them:
//
//   property 1 (text)     Delay: milliseconds to wait before the capture, 0 to 10000; empty is 0.
//   property 2 (text)     Tag: any text, handed back unchanged with the result.
//   property 3 (text)     Region: "WxH+X+Y" in screen pixels; empty is the whole screen. The
//                         region is clipped to the screen.
//   property 4 (text)     MaxWidth: pixels; a wider image is scaled down to it, keeping its
//                         aspect; empty or 0 is no limit.
//   property 5 (boolean)  ReportFailure: when true, a capture that fails still raises the
//                         event, with "failed" as its first text.
//   method 6              Capture: checks the values (a malformed value fails the call) and
//                         captures later, on the UI thread.
//
// The event's texts: first "ok" or "failed"; second the image as a
// "data:image/png;base64,..." URL (empty on failure); third the tag.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::capture {

struct CaptureRegion {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const CaptureRegion&, const CaptureRegion&) = default;
};

struct CaptureRequest {
  int delayMs = 0;
  std::optional<CaptureRegion> region;  // nullopt: the whole screen
  int maxWidth = 0;                     // 0: no limit
};

// Throws corvane::Failure for a malformed value. Nothing of them is ever used as a path.
CaptureRequest ParseCaptureRequest(std::u16string_view delay, std::u16string_view region,
                                   std::u16string_view maxWidth);

// `wanted` clipped to a screen of `width` x `height`; nullopt when nothing is left.
std::optional<CaptureRegion> ClipToScreen(const std::optional<CaptureRegion>& wanted, int width,
                                          int height);

}  // namespace corvane::capture
