#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Heap allocations made by this thread so far. The benchmark binary replaces
// the global operator new to count them.
int64_t AllocationCount();

// While on, and with ZORVIK_ALLOC_TRACE=N in the environment, the first N
// allocations of this thread print where they were made (a backtrace on
// stderr; `c++filt` makes it readable), so that one can be found at its source.
// ZORVIK_ALLOC_TRACE_SKIP=M passes over the first M, to see past a warm-up.
void TraceAllocations(bool on);

// The benchmark loop around `frame`, reporting the heap allocations it made
// per frame as the counter "allocs/frame".
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame, double framesPerIteration = 1) {
  const int64_t start = AllocationCount();
  TraceAllocations(true);
  for (auto _ : state) frame();
  TraceAllocations(false);
  const int64_t made = AllocationCount() - start;
  const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
  state.counters["allocs/frame"] = static_cast<double>(made) / (frames > 0 ? frames : 1);
}
