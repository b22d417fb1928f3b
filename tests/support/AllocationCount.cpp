#include "support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so that a peer or an emulator in another thread of the
// program does not count.
thread_local std::int64_t allocations = 0;
}  // namespace

namespace qarn::test {

std::int64_t Allocations() { return allocations; }

}  // namespace qarn::test

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
