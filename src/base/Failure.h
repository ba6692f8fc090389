#pragma once

#include <stdexcept>
#include <string>

namespace corvane {

// A failed platform operation, conversion or lookup. Platform interfaces throw it; the core
// either skips the failing step (a guarded step) or lets one trap end the whole procedure.
// The description is never shown to the user or the page; the guards write it to the log at
// Debug level (base/Guard.h).
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane
