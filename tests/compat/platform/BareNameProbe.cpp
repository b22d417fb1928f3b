// qarn_bare_name_probe: a bare name's search in a process of its own, so
// that a test can give it what the loader reads only when a process starts
// (LD_LIBRARY_PATH). Each line of find and create ends with the loader
// caches opened meanwhile.
//   [--cache FILE] [--defaults DIR[:DIR...]] MODE ...
//                       the loader's cache and default folders for this
//                       process's searches (else the system's)
//   folders             the search for a dlopen called from the program,
//                       one folder a line, "(cache)" at the cache's place
//   find NAME...        each name searched for as for such a dlopen:
//                       the file found, "refused FILE", "loaded" (by its
//                       soname) or "-"
//   create MODULE...    registers each module in turn as the test counter's
//                       server and creates the counter: "0x........ FILE",
//                       the result and the module file the object comes
//                       from ("-" without an object)

#include <dlfcn.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/activation/BareModule.h"
#include "compat/activation/LibraryFolders.h"
#include "compat/activation/LoaderCache.h"
#include "compat/activation/LoaderPlaces.h"
#include "compat/base/Apartment.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TestServer.h"

namespace {

using qarn::compat::debug::LoaderCachesOpened;

std::uint64_t OpenedSince(std::uint64_t start) { return LoaderCachesOpened() - start; }

std::vector<std::string> Split(std::string_view folders) {
  std::vector<std::string> split;
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    if (end > start) {
      split.emplace_back(folders.substr(start, end - start));
    }
    start = end + 1;
  }
  return split;
}

int PrintFolders() {
  const qarn::compat::LibraryFolders folders =
      qarn::compat::SearchedFolders(::dlopen(nullptr, RTLD_LAZY), qarn::compat::ProcessLoaderPlaces()->defaultFolders);
  for (const std::string& folder : folders.beforeCache) {
    std::printf("%s\n", folder.c_str());
  }
  std::printf("(cache)\n");
  for (const std::string& folder : folders.afterCache) {
    std::printf("%s\n", folder.c_str());
  }
  return 0;
}

int FindEach(char** names) {
  for (; *names != nullptr; ++names) {
    const std::uint64_t start = LoaderCachesOpened();
    const qarn::compat::BareModule found = qarn::compat::FindBareModule(*names, ::dlopen(nullptr, RTLD_LAZY));
    const std::string said = found.loaded != nullptr ? "loaded"
                             : !found.file           ? "-"
                             : found.file->IsOpen()  ? found.file->Path()
                                                     : "refused " + found.file->Path();
    std::printf("%s %" PRIu64 "\n", said.c_str(), OpenedSince(start));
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
    const std::uint64_t start = LoaderCachesOpened();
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
  qarn::compat::LoaderPlaces places = qarn::compat::SystemLoaderPlaces();
  int next = 1;
  for (; next + 1 < argc; next += 2) {
    const std::string_view option = argv[next];
    if (option == "--cache") {
      places.cache = argv[next + 1];
    } else if (option == "--defaults") {
      places.defaultFolders = Split(argv[next + 1]);
    } else {
      break;
    }
  }
  qarn::compat::debug::SetLoaderPlaces(places);
  const std::string_view mode = next < argc ? argv[next] : "";
  if (mode == "folders" && next + 1 == argc) {
    return PrintFolders();
  }
  if (mode == "find") {
    return FindEach(argv + next + 1);
  }
  if (mode == "create") {
    return CreateEach(argv + next + 1);
  }
  std::fprintf(stderr,
               "usage: qarn_bare_name_probe [--cache FILE] [--defaults DIR[:DIR...]] "
               "folders | find NAME... | create MODULE...\n");
  return 2;
}
