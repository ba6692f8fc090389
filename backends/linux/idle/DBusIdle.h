#pragma once

// An idle reader that asks a session-bus method for the idle time, the way GNOME's compositor
// and the freedesktop screen saver tell it.

#include <cstdint>
#include <memory>

#include "idle/IdleSources.h"

namespace corvane::linuxdesk {

struct DBusIdleMethod {
  const char* name;
  const char* path;
  const char* interface;
  const char* member;
  const char* reply;    // the reply's type: one unsigned number
  std::uint32_t scale;  // milliseconds per unit of that number
};

// The reader, or nullptr when the session bus is missing or the method does not answer.
std::unique_ptr<IdleReader> OpenDBusIdle(const DBusIdleMethod& method);

}  // namespace corvane::linuxdesk
