#pragma once

// Test seams of the window subclass registry, for the tests and benchmarks only: the shell
// itself never inspects or drops the registry.

#include <cstddef>

#include "hooks/WndHookManager.h"

namespace corvane::hooks::WndHookManager {

// Whether `hook` has an entry, and the number of entries.
bool IsRegistered(const ClsWndHook& hook) noexcept;
std::size_t Count() noexcept;

// Drops the registry, so that each test starts from a fresh process state.
void ResetForTests();

}  // namespace corvane::hooks::WndHookManager
