// A copy of the driver module cut short (an install that ran out of disk
// space leaves one) is refused before the loader maps it, never a crash:
// qarn-regsvr says why and exits 3, a class's creation gets
// CO_E_DLLNOTFOUND and LoadTypeLib TYPE_E_CANTLOADLIBRARY. Each runs in a
// process of its own, so that a crash shows as a failed row. A copy that
// keeps every byte its loadable segments map loads: one cut right after
// them or in its tail (section headers, symbols), and a stripped one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "compat/base/HResults.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "module/DriverModule.h"

namespace qarn::test {
namespace {

using ::testing::HasSubstr;

// Where a module's program-header table and its loadable bytes end, read
// here from its headers independently of the code under test.
struct Layout {
  std::uint64_t size = 0;
  std::uint64_t headersEnd = 0;
  std::uint64_t loadedEnd = 0;
};

Layout ReadLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ElfW(Ehdr) header{};
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  Layout layout{std::filesystem::file_size(path), header.e_phoff + std::uint64_t{header.e_phnum} * header.e_phentsize};
  in.seekg(static_cast<std::streamoff>(header.e_phoff));
  for (int i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    in.read(reinterpret_cast<char*>(&segment), sizeof segment);
    if (segment.p_type == PT_LOAD) {
      layout.loadedEnd = std::max<std::uint64_t>(layout.loadedEnd, segment.p_offset + segment.p_filesz);
    }
  }
  EXPECT_TRUE(in) << path;
  return layout;
}

struct CutCase {
  const char* what;
  const char* source;
  std::uint64_t length;
  // Empty for a copy that loads, else the reason qarn-regsvr gives.
  std::string refusal;
};

std::string CutShort(std::uint64_t length, std::uint64_t needed, const char* part) {
  return "It is cut short: the file has " + std::to_string(length) + " bytes, but " + std::to_string(needed) +
         " are needed for " + part + ".";
}

class CutModule : public ::testing::Test {
 protected:
  std::string ClassKey() const { return "CLSID\\" + compat::FormatGuid(DriverClassId()) + "\\InprocServer32"; }

  TempRegistry registry_;
};

TEST_F(CutModule, IsRefusedWithItsReasonAndWholeSegmentsLoad) {
  const Layout whole = ReadLayout(QARN_DRIVER_MODULE);
  const Layout stripped = ReadLayout(QARN_STRIPPED_MODULE);
  // The cuts below fall where their rows say.
  ASSERT_LT(64U, whole.headersEnd);
  ASSERT_LE(whole.headersEnd, 4096U);
  ASSERT_LT(65536U, whole.loadedEnd);
  ASSERT_LT(whole.loadedEnd + 1, whole.size);
  ASSERT_LT(stripped.size, whole.size);
  const CutCase cases[] = {
      {"at 64 bytes", QARN_DRIVER_MODULE, 64, CutShort(64, whole.headersEnd, "its program headers")},
      {"at 4,096 bytes", QARN_DRIVER_MODULE, 4096, CutShort(4096, whole.loadedEnd, "its loadable segments")},
      {"at 65,536 bytes", QARN_DRIVER_MODULE, 65536, CutShort(65536, whole.loadedEnd, "its loadable segments")},
      {"one byte short of its loadable segments", QARN_DRIVER_MODULE, whole.loadedEnd - 1,
       CutShort(whole.loadedEnd - 1, whole.loadedEnd, "its loadable segments")},
      {"right after its loadable segments", QARN_DRIVER_MODULE, whole.loadedEnd, ""},
      {"in its tail", QARN_DRIVER_MODULE, (whole.loadedEnd + whole.size) / 2, ""},
      {"whole", QARN_DRIVER_MODULE, whole.size, ""},
      {"stripped", QARN_STRIPPED_MODULE, stripped.size, ""},
  };
  const std::filesystem::path copy = registry_.Dir() / "libqarnfgen.so";
  for (const CutCase& test : cases) {
    SCOPED_TRACE(test.what);
    std::filesystem::copy_file(test.source, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(copy, test.length);
    const bool loads = test.refusal.empty();

    for (const bool unregister : {false, true}) {
      SCOPED_TRACE(unregister ? "qarn-regsvr /u" : "qarn-regsvr");
      const auto run = unregister ? RunProgramCapturing({QARN_REGSVR, "/u", "/s", copy.string()})
                                  : RunProgramCapturing({QARN_REGSVR, "/s", copy.string()});
      EXPECT_EQ(run.exitCode, loads ? 0 : 3) << run.err;
      if (!loads) {
        EXPECT_THAT(run.err, HasSubstr("The module \"" + copy.string() + "\" failed to load.\n" + test.refusal +
                                       "\nReturn code was: 0x8007007E"));
      }
    }

    ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ClassKey().c_str(), nullptr, copy.string()), ERROR_SUCCESS);
    const HRESULT created = loads ? S_OK : CO_E_DLLNOTFOUND;
    const auto client = RunProgramCapturing({QARN_MODULE_CLIENT, "create"});
    EXPECT_EQ(client.exitCode, 0) << client.err;
    EXPECT_EQ(client.out, HResultText(created) + " " + HResultText(created) + "\n");

    const auto library = RunProgramCapturing({QARN_MODULE_CLIENT, "typelib", copy.string()});
    EXPECT_EQ(library.exitCode, 0) << library.err;
    EXPECT_EQ(library.out, HResultText(loads ? S_OK : TYPE_E_CANTLOADLIBRARY) + "\n");
  }
}

}  // namespace
}  // namespace qarn::test
