#pragma once

// Heap allocations made through operator new on the calling thread, counted by the replaced
// global operator new of the benchmark binaries (AllocationCounter.cpp).

#include <benchmark/benchmark.h>

#include <cstddef>

namespace corvane::bench {

std::size_t AllocationsOnThisThread();

// Reports, as the counter "allocs/op", the allocations made on this thread from its creation
// to its destruction, per iteration of `state`.
class AllocationsPerOp {
 public:
  explicit AllocationsPerOp(benchmark::State& state)
      : m_state(state), m_start(AllocationsOnThisThread()) {}
  ~AllocationsPerOp() {
    m_state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(AllocationsOnThisThread() - m_start),
                           benchmark::Counter::kAvgIterations);
  }
  AllocationsPerOp(const AllocationsPerOp&) = delete;
  AllocationsPerOp& operator=(const AllocationsPerOp&) = delete;

 private:
  benchmark::State& m_state;
  std::size_t m_start;
};

}  // namespace corvane::bench
