// Serialised type libraries: every input is refused or read whole, and a
// library that loads answers every question without fault.

#include <cstddef>
#include <cstdint>

#include "WalkTypeLib.h"
#include "compat/typelib/TypeLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ITypeLib* lib = nullptr;
  if (SUCCEEDED(qarn::compat::LoadTypeLibFromBytes({data, size}, &lib))) {
    qarn::fuzz::WalkTypeLib(lib);
    lib->Release();
  }
  return 0;
}
