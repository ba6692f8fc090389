#pragma once

#include <exception>
#include <utility>

namespace corvane {

// One step guarded on its own: a failure inside `step` is dropped and the caller goes on with
// its next step. Returns whether the step ran to its end.
template <typename Step>
bool guarded(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (...) {
    return false;
  }
}

// One trap for a whole body: the first failure ends the body and the default result is returned.
template <typename Result, typename Body>
Result trapped(Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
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
    return true;
  }
}

template <typename Body>
void trapped(Body&& body) noexcept {
  guarded(std::forward<Body>(body));
}

}  // namespace corvane
