// qarn_bare_name_probe: a bare name's search in a process of its own, so
// that a test can give it what the loader reads only when a process starts
// (LD_LIBRARY_PATH). Each line it prints ends with the loader configuration
// files opened meanwhile.
//   folders CONFIGURATION [LAST]  the folders searched for a dlopen called
//                                 from the program, one a line, up to LAST
//   create MODULE...              registers each module in turn as the
//                                 test counter's server and creates the
//                                 counter: "0x........ FILE", the result and
//                                 the module file the object comes from
//                                 ("-" without an object)

#include <dlfcn.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "compat/activation/Activation.h"
#include "compat/activation/LibraryFolders.h"
#include "compat/base/Apartment.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TestServer.h"

namespace {

using qarn::compat::debug::ConfigurationFilesOpened;

std::uint64_t OpenedSince(std::uint64_t start) { return ConfigurationFilesOpened() - start; }

int PrintFolders(const char* configuration, const char* last) {
  const std::uint64_t start = ConfigurationFilesOpened();
  qarn::compat::LibraryFolders folders(::dlopen(nullptr, RTLD_LAZY), configuration);
  while (const std::optional<std::string> folder = folders.Next()) {
    std::printf("%s %" PRIu64 "\n", folder->c_str(), OpenedSince(start));
    if (last != nullptr && *folder == last) {
      break;
    }
  }
  return 0;
}

bool Register(const char* module) {
  const std::string key = "CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter) + "\\InprocServer32";
  return qarn::test::SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, module) == ERROR_SUCCESS;
}

// The file the object's code comes from: its vtable lies in the module.
std::string ModuleOf(IUnknown* object) {
  Dl_info info{};
  return ::dladdr(*reinterpret_cast<void**>(object), &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

int CreateEach(char** modules) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    return 1;
  }
  for (; *modules != nullptr; ++modules) {
    if (!Register(*modules)) {
      return 1;
    }
    const std::uint64_t start = ConfigurationFilesOpened();
    ITestCounter* counter = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                                        reinterpret_cast<void**>(&counter));
    const std::string file = counter != nullptr ? ModuleOf(counter) : "-";
    if (counter != nullptr) {
      counter->Release();
    }
    std::printf("0x%08X %s %" PRIu64 "\n", static_cast<unsigned>(hr), file.c_str(), OpenedSince(start));
  }
  CoUninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "folders" && (argc == 3 || argc == 4)) {
    return PrintFolders(argv[2], argc == 4 ? argv[3] : nullptr);
  }
  if (mode == "create") {
    return CreateEach(argv + 2);
  }
  std::fprintf(stderr, "usage: qarn_bare_name_probe folders CONFIGURATION [LAST] | create MODULE...\n");
  return 2;
}
