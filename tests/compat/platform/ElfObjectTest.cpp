// What is read from a module file before the loader is given it, on small
// files made here: an ELF header like this program's own with program
// headers that end within the file, at its end or past it.

#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "compat/activation/ElfObject.h"

namespace {

using qarn::compat::CheckElfObject;
using qarn::compat::ElfCheck;
using qarn::compat::ElfFit;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A file's header, its program headers (written right after the header)
// and its length: shorter than the bytes written cuts them, longer pads
// with zeros.
struct Image {
  ElfW(Ehdr) header{};
  std::vector<ElfW(Phdr)> segments;
  std::uint64_t size = 0;
};

ElfW(Phdr) Segment(ElfW(Word) type, std::uint64_t offset, std::uint64_t length) {
  ElfW(Phdr) segment{};
  segment.p_type = type;
  segment.p_offset = offset;
  segment.p_filesz = length;
  segment.p_memsz = length;
  return segment;
}

// Two loadable segments that end at 4,196 bytes, in a file of that length,
// with this program's own class, byte order and machine.
Image WholeImage() {
  Image image;
  std::ifstream("/proc/self/exe", std::ios::binary).read(reinterpret_cast<char*>(&image.header), sizeof image.header);
  image.header.e_phoff = sizeof image.header;
  image.header.e_phentsize = sizeof(ElfW(Phdr));
  image.header.e_phnum = 2;
  image.header.e_shoff = 0;
  image.header.e_shnum = 0;
  image.segments = {Segment(PT_LOAD, 0, 4096), Segment(PT_LOAD, 4096, 100)};
  image.size = 4196;
  return image;
}

ElfCheck Check(const Image& image) {
  std::string bytes(reinterpret_cast<const char*>(&image.header), sizeof image.header);
  bytes.append(reinterpret_cast<const char*>(image.segments.data()), image.segments.size() * sizeof(ElfW(Phdr)));
  bytes.resize(image.size);
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  EXPECT_NE(file, nullptr);
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    return {};
  }
  return CheckElfObject(::fileno(file.get()));
}

struct ElfCase {
  const char* what;
  std::function<void(Image&)> change;
  ElfFit fit;
  // For a cut file: what is cut and the bytes it needs.
  std::string part{};
  std::uint64_t needed = 0;
};

const ElfCase kCases[] = {
    {"whole", [](Image&) {}, ElfFit::kWhole},
    {"padded after its segments", [](Image& image) { image.size = 9000; }, ElfFit::kWhole},
    {"one byte short of its last segment", [](Image& image) { image.size = 4195; }, ElfFit::kCut,
     "its loadable segments", 4196},
    {"cut in its first segment", [](Image& image) { image.size = 1000; }, ElfFit::kCut, "its loadable segments", 4196},
    {"an empty segment at the end", [](Image& image) { image.segments[1] = Segment(PT_LOAD, 4196, 0); },
     ElfFit::kWhole},
    {"an empty segment past the end", [](Image& image) { image.segments[1] = Segment(PT_LOAD, 4197, 0); }, ElfFit::kCut,
     "its loadable segments", 4197},
    {"a segment whose end overflows", [](Image& image) { image.segments[1] = Segment(PT_LOAD, kMax, 2); }, ElfFit::kCut,
     "its loadable segments", kMax},
    {"a segment of another type past the end",
     [](Image& image) { image.segments[1] = Segment(PT_NOTE, 1 << 20, 1 << 20); }, ElfFit::kWhole},
    {"a loadable segment past the end among many others",
     [](Image& image) {
       image.segments.assign(99, Segment(PT_NOTE, 0, 16));
       image.segments.push_back(Segment(PT_LOAD, 4096, 8192));
       image.header.e_phnum = 100;
       image.size = 8192;
     },
     ElfFit::kCut, "its loadable segments", 12288},
    {"program headers past the end", [](Image& image) { image.header.e_phoff = 4190; }, ElfFit::kCut,
     "its program headers", 4190 + 2 * sizeof(ElfW(Phdr))},
    {"program headers whose end overflows", [](Image& image) { image.header.e_phoff = kMax - 8; }, ElfFit::kCut,
     "its program headers", kMax},
    {"program headers cut by the file's end", [](Image& image) { image.size = sizeof(ElfW(Ehdr)) + 60; }, ElfFit::kCut,
     "its program headers", sizeof(ElfW(Ehdr)) + 2 * sizeof(ElfW(Phdr))},
    // The loader refuses other entry sizes itself; the table's end counts them.
    {"program headers of another size",
     [](Image& image) {
       image.header.e_phentsize = 32;
       image.segments[1] = Segment(PT_LOAD, 4096, 1 << 20);
     },
     ElfFit::kWhole},
    {"program headers of another size past the end",
     [](Image& image) {
       image.header.e_phentsize = 4000;
       image.header.e_phoff = 200;
     },
     ElfFit::kCut, "its program headers", 8200},
    {"no program headers", [](Image& image) { image.header.e_phnum = 0; }, ElfFit::kWhole},
    {"an ELF header cut short", [](Image& image) { image.size = 40; }, ElfFit::kCut, "its ELF header",
     sizeof(ElfW(Ehdr))},
    {"another class", [](Image& image) { image.header.e_ident[EI_CLASS] ^= ELFCLASS32 ^ ELFCLASS64; },
     ElfFit::kForeign},
    {"another class, cut short",
     [](Image& image) {
       image.header.e_ident[EI_CLASS] ^= ELFCLASS32 ^ ELFCLASS64;
       image.size = 100;
     },
     ElfFit::kForeign},
    // Too short to tell its machine: the loader's search stops at it.
    {"another class, cut before its machine",
     [](Image& image) {
       image.header.e_ident[EI_CLASS] ^= ELFCLASS32 ^ ELFCLASS64;
       image.size = 10;
     },
     ElfFit::kCut, "its ELF header", sizeof(ElfW(Ehdr))},
    {"another machine", [](Image& image) { image.header.e_machine ^= 1; }, ElfFit::kForeign},
    {"another byte order", [](Image& image) { image.header.e_ident[EI_DATA] ^= ELFDATA2LSB ^ ELFDATA2MSB; },
     ElfFit::kOtherByteOrder},
    {"no ELF object", [](Image& image) { image.header.e_ident[EI_MAG1] = 'X'; }, ElfFit::kNotElf},
    {"three bytes", [](Image& image) { image.size = 3; }, ElfFit::kNotElf},
};

TEST(ElfObject, RefusesWhatReachesPastTheFileAndOtherKindsOfFile) {
  for (const ElfCase& test : kCases) {
    SCOPED_TRACE(test.what);
    Image image = WholeImage();
    test.change(image);
    const ElfCheck check = Check(image);
    EXPECT_EQ(check.fit, test.fit);
    if (test.fit == ElfFit::kCut) {
      EXPECT_EQ(std::string(check.part), test.part);
      EXPECT_EQ(check.needed, test.needed);
      EXPECT_EQ(check.size, image.size);
    }
  }
}

TEST(ElfObject, RefusalSaysWhereTheFileIsCut) {
  EXPECT_EQ(qarn::compat::ElfRefusal({ElfFit::kCut, "its loadable segments", 4196, 4195}),
            "It is cut short: the file has 4195 bytes, but 4196 are needed for its loadable segments.");
  EXPECT_EQ(qarn::compat::ElfRefusal({ElfFit::kWhole}), "");
}

}  // namespace
