#include "compat/activation/ElfObject.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "util/fd/ReadWriteAll.h"

namespace qarn::compat {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// Enough of the header to tell its class, byte order and machine.
constexpr std::size_t kIdentityBytes = offsetof(Header, e_machine) + sizeof(Header::e_machine);
// Program headers read at a time: a table holds at most 65,535.
constexpr std::size_t kBatch = 32;

// This library's own ELF header, mapped at its base address.
const Header* OwnHeader() {
  static const Header* const header = [] {
    Dl_info self{};
    return ::dladdr(reinterpret_cast<void*>(&OwnHeader), &self) != 0 ? static_cast<const Header*>(self.dli_fbase)
                                                                     : nullptr;
  }();
  return header;
}

// offset + length, saturated: a sum past 2^64 lies past any file's end.
std::uint64_t EndOf(std::uint64_t offset, std::uint64_t length) {
  std::uint64_t end = 0;
  return __builtin_add_overflow(offset, length, &end) ? std::numeric_limits<std::uint64_t>::max() : end;
}

ElfCheck Fit(ElfFit fit) { return ElfCheck{fit}; }

ElfCheck Cut(const char* part, std::uint64_t needed, std::uint64_t size) {
  return ElfCheck{ElfFit::kCut, part, needed, size};
}

// The header read (got bytes of it) against this library's: what differs
// first, the loader's way (the class decides before the byte order, and the
// machine means nothing in another byte order); kCut for a header cut
// short, kWhole when it is whole and nothing differs.
ElfFit Compare(const Header& header, std::size_t got, const Header& own) {
  if (got < SELFMAG || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return ElfFit::kNotElf;
  }
  if (got < kIdentityBytes) {
    return ElfFit::kCut;
  }
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS]) {
    return ElfFit::kForeign;
  }
  if (header.e_ident[EI_DATA] != own.e_ident[EI_DATA]) {
    return ElfFit::kOtherByteOrder;
  }
  if (header.e_machine != own.e_machine) {
    return ElfFit::kForeign;
  }
  return got < sizeof header ? ElfFit::kCut : ElfFit::kWhole;
}

// Where the file's loadable segments end, from its program-header table
// (whose entries have the size of one); none when it cannot be read whole.
std::optional<std::uint64_t> SegmentsEnd(int fd, const Header& header) {
  std::uint64_t end = 0;
  for (std::size_t first = 0; first < header.e_phnum; first += kBatch) {
    ProgramHeader batch[kBatch];
    const std::size_t count = std::min<std::size_t>(kBatch, header.e_phnum - first);
    const std::size_t bytes = count * sizeof(ProgramHeader);
    const auto offset = static_cast<off_t>(header.e_phoff + first * sizeof(ProgramHeader));
    if (util::ReadAt(fd, batch, bytes, offset) != static_cast<ssize_t>(bytes)) {
      return std::nullopt;
    }
    for (const ProgramHeader& segment : std::span(batch, count)) {
      if (segment.p_type == PT_LOAD) {
        end = std::max(end, EndOf(segment.p_offset, segment.p_filesz));
      }
    }
  }
  return end;
}

}  // namespace

ElfCheck CheckElfObject(int fd) noexcept {
  // Without its own header (which a loaded library always has) nothing is
  // judged here, as before this check.
  const Header* own = OwnHeader();
  if (own == nullptr) {
    return Fit(ElfFit::kWhole);
  }
  Header header{};
  struct stat info {};
  const ssize_t got = util::ReadAt(fd, &header, sizeof header, 0);
  if (got < 0 || ::fstat(fd, &info) != 0) {
    return Fit(ElfFit::kUnreadable);
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (const ElfFit fit = Compare(header, static_cast<std::size_t>(got), *own); fit != ElfFit::kWhole) {
    return fit == ElfFit::kCut ? Cut("its ELF header", sizeof header, size) : Fit(fit);
  }
  const std::uint64_t tableEnd = EndOf(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize);
  if (tableEnd > size) {
    return Cut("its program headers", tableEnd, size);
  }
  // A table of another entry size the loader refuses itself, before it maps anything.
  if (header.e_phentsize != sizeof(ProgramHeader)) {
    return Fit(ElfFit::kWhole);
  }
  const std::optional<std::uint64_t> segmentsEnd = SegmentsEnd(fd, header);
  if (!segmentsEnd) {
    return Fit(ElfFit::kUnreadable);
  }
  return *segmentsEnd > size ? Cut("its loadable segments", *segmentsEnd, size) : Fit(ElfFit::kWhole);
}

std::string ElfRefusal(const ElfCheck& check) {
  switch (check.fit) {
    case ElfFit::kWhole: return {};
    case ElfFit::kForeign: return "It is an ELF object of another class or machine than this program.";
    case ElfFit::kOtherByteOrder: return "It is an ELF object of another byte order than this program.";
    case ElfFit::kNotElf: return "It is no ELF object.";
    case ElfFit::kCut:
      return "It is cut short: the file has " + std::to_string(check.size) + " bytes, but " +
             std::to_string(check.needed) + " are needed for " + check.part + ".";
    case ElfFit::kUnreadable: break;
  }
  return "It could not be read.";
}

}  // namespace qarn::compat
