#pragma once
// Marks a copy of a module as an ELF object of the other class (32-bit in a
// 64-bit process), which the loader's search for a bare name passes over.

#include <elf.h>

#include <filesystem>
#include <fstream>

namespace qarn::test {

inline void MarkOfTheOtherClass(const std::filesystem::path& file) {
  std::fstream module(file, std::ios::in | std::ios::out | std::ios::binary);
  module.seekp(EI_CLASS);
  module.put(sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64);
}

}  // namespace qarn::test
