#pragma once

#include <exception>
#include <utility>

#include "base/Log.h"

namespace corvane {

namespace detail {
// The description of the failure being handled, for the log.
inline void LogDropped() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Dropped(e.what());
  } catch (...) {
    log::Dropped("a failure without description");
  }
}
}  // namespace detail

// One step guarded on its own: a failure inside `step` is dropped and the caller goes on with
// its next step. Returns whether the step ran to its end.
template <typename Step>
bool guarded(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (...) {
    detail::LogDropped();
    return false;
  }
}

// One trap for a whole body: the first failure ends the body and the default result is returned.
template <typename Result, typename Body>
Result trapped(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    detail::LogDropped();
    return fallback;
  }
}

// The test of a guarded step. A failure while it is evaluated lets handling go on with the first
// step inside the test, so it counts as met.
template <typename Test>
bool guardedTest(Test&& test) noexcept {
  try {
    return static_cast<bool>(std::forward<Test>(test)());
  } catch (...) {
    detail::LogDropped();
    return true;
  }
}

template <typename Body>
void trapped(Body&& body) noexcept {
  guarded(std::forward<Body>(body));
}

}  // namespace corvane
