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

// The control's dispatch ids, as the page's values are set on it.
namespace CaptureId {
inline constexpr std::int32_t kDelay = 1, kTag = 2, kRegion = 3, kMaxWidth = 4, kReportFailure = 5,
                              kCapture = 6;
}  // namespace CaptureId

// Throws corvane::Failure for a malformed value. Nothing of them is ever used as a path.
CaptureRequest ParseCaptureRequest(std::u16string_view delay, std::u16string_view region,
                                   std::u16string_view maxWidth);

// `wanted` clipped to a screen of `width` x `height`; nullopt when nothing is left.
std::optional<CaptureRegion> ClipToScreen(const std::optional<CaptureRegion>& wanted, int width,
                                          int height);

// The values set on the control, by id, until the capture method takes them.
class CaptureValues {
 public:
  // Throws corvane::Failure for an id that is not a text (or a flag) property.
  void Put(std::int32_t id, std::u16string_view text);
  void Put(std::int32_t id, bool flag);
  // A text literal would otherwise convert to bool and pick the flag overload.
  void Put(std::int32_t id, const char16_t* text) { Put(id, std::u16string_view(text)); }

  struct Start {
    CaptureRequest request;
    std::u16string tag;
    bool reportFailure = false;
  };
  // The capture method's call: what it is to capture, from the values as they stand. Throws
  // corvane::Failure for another id or a malformed value.
  Start Invoke(std::int32_t id) const;

 private:
  std::u16string m_delay, m_tag, m_region, m_maxWidth;
  bool m_reportFailure = false;
};

}  // namespace corvane::capture
