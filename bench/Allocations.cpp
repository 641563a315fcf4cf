/*
 * Replaces the global operator new and delete so that allocations made through new are counted per
 * thread. The new forms end in Allocate or AllocateAligned, which raise the counter, offer the
 * request to Trace and then take the memory from the C heap. Trace prints a backtrace only between
 * TraceAllocations(true) and TraceAllocations(false), and only while its budget lasts. Direct
 * malloc calls are not counted, and delete never lowers the count.
 */
#include "bench/Allocations.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Per thread, so a worker thread (web requests, the benchmark library) does
// not show up in the frames of the main thread.
thread_local int64_t allocations = 0;
thread_local bool tracing = false, inTrace = false;
int traceBudget = -1;  // read from the environment on first use
long traceSkip = 0;

void Trace(std::size_t size) {
  if (!tracing || inTrace) return;
  if (traceBudget < 0) {
    const char* n = std::getenv("ZORVIK_ALLOC_TRACE");
    traceBudget = n ? std::atoi(n) : 0;
    const char* skip = std::getenv("ZORVIK_ALLOC_TRACE_SKIP");
    traceSkip = skip ? std::atol(skip) : 0;
  }
  if (traceBudget == 0) return;
  // With a skip of 2 and a budget of 1, two allocations pass silently, the third prints, and later
  // ones stop at the zero budget.
  if (traceSkip > 0) {
    --traceSkip;
    return;
  }
  --traceBudget;
  inTrace = true;  // backtrace() may allocate the first time
  void* frames[32];
  const int depth = backtrace(frames, 32);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
  // Written straight from the stack buffer, without stdio, so that reporting needs no heap. Even a
  // 20-digit size gives 42 characters, well within the 64.
  if (length > 0) (void)!write(2, line, static_cast<std::size_t>(length));
  backtrace_symbols_fd(frames, depth, 2);
  inTrace = false;
}

void* Allocate(std::size_t size) {
  ++allocations;
  Trace(size);
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  ++allocations;
  Trace(size);
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become 163
  // / 64 * 64 = 128. Size 0 stays 0, so the next line asks for one alignment unit.
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

int64_t AllocationCount() { return allocations; }
void TraceAllocations(bool on) { tracing = on; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The exception must be caught here, since leaving a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }

// free takes back memory from both malloc and aligned_alloc, so every delete form can share it and
// ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
