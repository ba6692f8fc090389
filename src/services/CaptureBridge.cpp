// Relays between the page and the screen-capture control, which knows what the values mean.

#include "app/Client.h"
#include "base/Guard.h"
#include "bridge/PageScripts.h"

namespace corvane {

namespace {

// The capture control's members, by dispatch id.
constexpr platform::DispId kFirstText = 2;
constexpr platform::DispId kSecondText = 3;
constexpr platform::DispId kThirdText = 4;
constexpr platform::DispId kFourthText = 1;
constexpr platform::DispId kFlag = 5;
constexpr platform::DispId kStart = 6;

}  // namespace

void Client::F_StartCapture(std::u16string_view first, std::u16string_view second,
                            std::u16string_view third, std::u16string_view fourth, bool flag) {
  platform::CaptureControl& kit = m_controls.m_captureKit;
  // A failed put ends the command in the caller's trap; the control is then not started.
  kit.PutProperty(kFirstText, first);
  kit.PutProperty(kSecondText, second);
  kit.PutProperty(kThirdText, third);
  kit.PutProperty(kFourthText, fourth);
  kit.PutProperty(kFlag, flag);
  guarded([&] { kit.InvokeMethod(kStart); });
}

void Client::m_captureKit_OnCaptured(const std::u16string& first, const std::u16string& second,
                                     const std::u16string& third) {
  if (first.empty() && second.empty() && third.empty()) return;
  // The page function takes the texts in this order; a page without it simply misses the result.
  guarded([&] { RunPageScript(bridge::GetSnapshotParamScript(second, third, first)); });
}

}  // namespace corvane
