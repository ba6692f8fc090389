#pragma once

// The input clock of the session.

#include <memory>

#include "platform/Desktop.h"

namespace corvane::linuxdesk {

// A millisecond tick count and the desktop's idle time from the first source the session offers
// (idle/IdleSources.h), picked once here and named in the log.
std::unique_ptr<platform::InputClock> MakeInputClock();

}  // namespace corvane::linuxdesk
