#include "common/CaptureSettings.h"

#include <algorithm>

#include "base/Failure.h"

namespace corvane::capture {
namespace {

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// A decimal integer with an optional minus sign, within +-1e6.
int ParseInteger(std::u16string_view text, bool allowNegative) {
  text = Trim(text);
  bool negative = false;
  if (allowNegative && !text.empty() && text.front() == u'-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 7) throw Failure("not a number");
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') throw Failure("not a number");
    value = value * 10 + (c - u'0');
  }
  if (value > 1000000) throw Failure("number out of range");
  return negative ? -value : value;
}

}  // namespace

CaptureRequest ParseCaptureRequest(std::u16string_view delay, std::u16string_view region,
                                   std::u16string_view maxWidth) {
  CaptureRequest request;
  if (!Trim(delay).empty()) {
    request.delayMs = ParseInteger(delay, false);
    if (request.delayMs > 10000) throw Failure("delay too long");
  }
  if (!Trim(maxWidth).empty()) request.maxWidth = ParseInteger(maxWidth, false);
  if (!Trim(region).empty()) {
    // "WxH+X+Y", as X11 writes geometry: command arguments are split at commas, so a region
    // must not need one.
    const std::u16string_view text = Trim(region);
    const auto times = text.find(u'x');
    const auto plus1 = text.find(u'+');
    const auto plus2 = plus1 == std::u16string_view::npos ? plus1 : text.find(u'+', plus1 + 1);
    if (times == std::u16string_view::npos || plus2 == std::u16string_view::npos || times > plus1)
      throw Failure("malformed region");
    const int w = ParseInteger(text.substr(0, times), false);
    const int h = ParseInteger(text.substr(times + 1, plus1 - times - 1), false);
    const int x = ParseInteger(text.substr(plus1 + 1, plus2 - plus1 - 1), false);
    const int y = ParseInteger(text.substr(plus2 + 1), false);
    if (w <= 0 || h <= 0) throw Failure("malformed region");
    request.region = CaptureRegion{x, y, w, h};
  }
  return request;
}

std::optional<CaptureRegion> ClipToScreen(const std::optional<CaptureRegion>& wanted, int width,
                                          int height) {
  const CaptureRegion r = wanted.value_or(CaptureRegion{0, 0, width, height});
  const int left = std::max(r.x, 0), top = std::max(r.y, 0);
  const int right = std::min(r.x + r.width, width), bottom = std::min(r.y + r.height, height);
  if (right <= left || bottom <= top) return std::nullopt;
  return CaptureRegion{left, top, right - left, bottom - top};
}

void CaptureValues::Put(std::int32_t id, std::u16string_view text) {
  switch (id) {
    case CaptureId::kDelay:
      m_delay = text;
      return;
    case CaptureId::kTag:
      m_tag = text;
      return;
    case CaptureId::kRegion:
      m_region = text;
      return;
    case CaptureId::kMaxWidth:
      m_maxWidth = text;
      return;
    default:
      throw Failure("no such text property");
  }
}

void CaptureValues::Put(std::int32_t id, bool flag) {
  if (id != CaptureId::kReportFailure) throw Failure("no such flag property");
  m_reportFailure = flag;
}

CaptureValues::Start CaptureValues::Invoke(std::int32_t id) const {
  if (id != CaptureId::kCapture) throw Failure("no such method");
  return Start{ParseCaptureRequest(m_delay, m_region, m_maxWidth), m_tag, m_reportFailure};
}

}  // namespace corvane::capture
