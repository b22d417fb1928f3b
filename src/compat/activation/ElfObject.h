#pragma once
// What a module file's ELF header and program headers say before the loader
// is given it, read from the open descriptor and judged against this
// library's own ELF header.
//
// The loader maps each loadable segment as its program header says, also
// past the end of a file cut short (an install ended by a full disk), and
// the first touch of a page past the end kills the process with SIGBUS. So a
// file whose program headers or loadable segments reach past its end is
// refused here. Nothing else the loader checks is checked again: a file that
// passes may still fail to load, with the loader's own error.

#include <cstdint>
#include <string>

#include "compat/base/Export.h"

namespace qarn::compat {

enum class ElfFit {
  // Its headers and loadable segments lie within the file.
  kWhole,
  // An ELF object of another class or machine, which the loader passes over
  // in its search for a bare name.
  kForeign,
  // An ELF object of another byte order: an error to the loader.
  kOtherByteOrder,
  kNotElf,
  // Its ELF header, program headers or a loadable segment reach past the
  // end of the file.
  kCut,
  kUnreadable,
};

struct ElfCheck {
  ElfFit fit = ElfFit::kUnreadable;
  // For a cut file: what reaches past the end ("its program headers"), the
  // bytes it needs the file to have (saturated), and the bytes the file has.
  const char* part = "";
  std::uint64_t needed = 0;
  std::uint64_t size = 0;
};

// Reads at most the ELF header and the program-header table, in bounded
// pieces, without moving the descriptor's offset.
QARN_COMPAT_API ElfCheck CheckElfObject(int fd) noexcept;

// Why a file that is not whole is refused, a sentence about "it" (the
// module just named); empty for a whole one.
QARN_COMPAT_API std::string ElfRefusal(const ElfCheck& check);

}  // namespace qarn::compat
