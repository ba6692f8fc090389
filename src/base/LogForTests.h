#pragma once

// Test seam of the log, for the tests only.

#include "base/Log.h"

namespace corvane::log {

// Forgets what was written and where it went, for tests that start from a clean log.
void ResetForTests();

}  // namespace corvane::log
