#include "support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so that a peer or an emulator in another thread of the
// program does not count. Plain thread-local integers: reading them
// allocates nothing.
thread_local std::int64_t allocations = 0;
thread_local std::int64_t allocatedBytes = 0;
thread_local std::int64_t zeroFilledBytes = 0;

void Count(std::size_t bytes) {
  ++allocations;
  allocatedBytes += static_cast<std::int64_t>(bytes);
}
}  // namespace

namespace qarn::test {

std::int64_t Allocations() { return allocations; }
std::int64_t AllocatedBytes() { return allocatedBytes; }
std::int64_t ZeroFilledBytes() { return zeroFilledBytes; }

}  // namespace qarn::test

// Exported, so that shared libraries of the program (the driver module,
// the COM runtime) call them too.
#define QARN_EXPORTED [[gnu::visibility("default")]]

#if defined(__SANITIZE_ADDRESS__)
QARN_EXPORTED void* operator new(std::size_t size) {
  Count(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
QARN_EXPORTED void operator delete(void* memory) noexcept { std::free(memory); }
QARN_EXPORTED void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#else
// glibc's own allocator underneath; operator new comes through malloc.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* memory, std::size_t size);

extern "C" QARN_EXPORTED void* malloc(std::size_t size) {
  Count(size);
  return __libc_malloc(size);
}
extern "C" QARN_EXPORTED void* calloc(std::size_t count, std::size_t size) {
  Count(count * size);
  zeroFilledBytes += static_cast<std::int64_t>(count * size);
  return __libc_calloc(count, size);
}
extern "C" QARN_EXPORTED void* realloc(void* memory, std::size_t size) {
  Count(size);
  return __libc_realloc(memory, size);
}
#endif
