#pragma once

// The screen-capture control of the form.

#include <functional>
#include <memory>
#include <string>

#include "platform/CaptureControl.h"

namespace corvane::linuxdesk {

// `onCaptured` runs later on the UI thread with the three texts.
using CapturedHandler = std::function<void(
    const std::u16string& first, const std::u16string& second, const std::u16string& third)>;
std::unique_ptr<platform::CaptureControl> MakeCaptureControl(CapturedHandler onCaptured);

}  // namespace corvane::linuxdesk
