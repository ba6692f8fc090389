#pragma once

// The screen-capture control `m_captureKit`, driven by automation dispatch ids. Its result comes
// back later as the OnCaptured event (FormEvents). Operations may throw corvane::Failure.

#include <cstdint>
#include <string_view>

namespace corvane::platform {

using DispId = std::int32_t;

class CaptureControl {
 public:
  virtual ~CaptureControl() = default;
  virtual void PutProperty(DispId id, std::u16string_view text) = 0;
  virtual void PutProperty(DispId id, bool flag) = 0;
  // A text literal would otherwise convert to bool and pick the flag overload.
  void PutProperty(DispId id, const char16_t* text) { PutProperty(id, std::u16string_view(text)); }
  // Calls the method `id` with no arguments; its result is discarded.
  virtual void InvokeMethod(DispId id) = 0;
};

}  // namespace corvane::platform
