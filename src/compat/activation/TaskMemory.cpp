#include <cstdlib>

#include "compat/activation/Activation.h"

// Zero bytes still give a block of their own, so success is never null.
void* CoTaskMemAlloc(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* CoTaskMemRealloc(void* block, std::size_t size) noexcept { return std::realloc(block, size == 0 ? 1 : size); }

void CoTaskMemFree(void* block) noexcept { std::free(block); }
