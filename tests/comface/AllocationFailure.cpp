// The test binary's own allocation functions (every plain form, so that
// allocation and release always pair): normal, except on a thread inside a
// FailingAllocations scope.

#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failing = false;

void* Allocate(std::size_t size) noexcept { return failing ? nullptr : std::malloc(size == 0 ? 1 : size); }

void* AllocateOrThrow(std::size_t size) {
  if (void* block = Allocate(size)) {
    return block;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace qarn::test {
FailingAllocations::FailingAllocations() { failing = true; }
FailingAllocations::~FailingAllocations() { failing = false; }
}  // namespace qarn::test

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
