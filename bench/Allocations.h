#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// Heap allocations made by this thread so far. The benchmark binary replaces
// the global operator new to count them.
int64_t AllocationCount();

// The benchmark loop around `frame`, reporting the heap allocations it made
// per frame as the counter "allocs/frame".
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame, double framesPerIteration = 1) {
  const int64_t start = AllocationCount();
  for (auto _ : state) frame();
  const int64_t made = AllocationCount() - start;
  const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
  state.counters["allocs/frame"] = static_cast<double>(made) / (frames > 0 ? frames : 1);
}
