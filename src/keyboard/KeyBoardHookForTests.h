#pragma once

// Test seam of the KeyBoardHook module, for the tests and benchmarks only.

#include "keyboard/KeyBoardHookModule.h"

namespace corvane::keyboard {

// Back to the state at process start.
inline void ResetForTests() {
  State() = KeyBoardHookState{};
}

}  // namespace corvane::keyboard
