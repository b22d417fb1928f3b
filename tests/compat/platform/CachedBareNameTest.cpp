// A bare name is searched where the loader searches it: the folders before
// its cache (LD_LIBRARY_PATH, the caller's RUNPATH), then the one file its
// cache names (passed over when it does not open, or is of another class),
// then its default folders; the folders /etc/ld.so.conf names
// count only through the cache. The tests give the search a cache they
// write and a default folder of their own; LD_LIBRARY_PATH counts as the
// loader read it at a process's start, so those cases run in a copy of the
// probe program, whose RUNPATH starts with the folder "runpath" beside it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compat/activation/BareModule.h"
#include "compat/activation/LoaderCache.h"
#include "compat/activation/LoaderPlaces.h"
#include "compat/base/HResults.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/LoaderCacheWriter.h"
#include "compat/platform/OtherElfClass.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "support/FifoGuard.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::HResultText;
using qarn::test::TempRegistry;

constexpr const char* kName = "libqarn_cached_server.so";

enum class Kind { kModule, kFifo, kForeign, kLinkLoop, kSocket, kFolder };

// A socket bound at file (whose open fails with ENXIO), its folder entered
// for the bind so that a long path still fits.
void PlaceSocket(const std::filesystem::path& file) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(file.parent_path());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = file.filename().string();
  ASSERT_LT(name.size(), sizeof address.sun_path);
  name.copy(address.sun_path, name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::close(fd);
  std::filesystem::current_path(before);
  ASSERT_EQ(bound, 0);
}

struct Copy {
  const char* folder;
  Kind kind = Kind::kModule;
};

// What a search gave: the folder of the file, none (null), or that file
// refused; and the caches it opened.
struct Result {
  const char* folder;
  int cachesOpened;
  bool refused = false;
};

class CachedBareNames : public ::testing::Test {
 protected:
  std::filesystem::path Dir() const { return registry_.Dir(); }
  std::filesystem::path InFolder(const char* folder) const { return Dir() / folder / kName; }
  std::filesystem::path Cache() const { return Dir() / "ld.so.cache"; }

  // The cache names kName in "cached" and another module in "conf": a
  // configured folder that ldconfig read before kName came there.
  void WriteLoaderCache(const char* cached) const {
    std::vector<qarn::test::CacheEntry> entries{{"libqarn_other.so", (Dir() / "conf" / "libqarn_other.so").string()}};
    if (cached != nullptr) {
      entries.push_back({kName, InFolder(cached).string()});
    }
    TempRegistry::WriteFile(Cache(), qarn::test::WriteCache({entries}).bytes);
  }

  // Only these copies of the test server, each folder made afresh.
  void Place(const std::vector<Copy>& copies) const {
    for (const char* folder : {"ld", "runpath", "cached", "default", "conf", "other"}) {
      std::filesystem::remove_all(Dir() / folder);
      std::filesystem::create_directory(Dir() / folder);
    }
    for (const Copy& copy : copies) {
      const std::filesystem::path file = InFolder(copy.folder);
      std::filesystem::create_directories(file.parent_path());
      switch (copy.kind) {
        case Kind::kFifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); continue;
        case Kind::kLinkLoop: std::filesystem::create_symlink(file, file); continue;
        case Kind::kSocket: PlaceSocket(file); continue;
        case Kind::kFolder: std::filesystem::create_directory(file); continue;
        default: break;
      }
      std::filesystem::copy_file(QARN_TEST_SERVER, file);
      if (copy.kind == Kind::kForeign) {
        qarn::test::MarkOfTheOtherClass(file);
      }
    }
  }

  TempRegistry registry_;
};

struct OrderCase {
  const char* what;
  std::vector<Copy> copies;
  Result found;    // by the program, whose RUNPATH has "runpath"
  Result created;  // through activation, from the platform library, which has no RUNPATH
};

const OrderCase kOrder[] = {
    {"all", {{"ld"}, {"runpath"}, {"cached"}, {"default"}}, {"ld", 0}, {"ld", 0}},
    {"no LD_LIBRARY_PATH copy", {{"runpath"}, {"cached"}, {"default"}}, {"runpath", 0}, {"cached", 1}},
    {"cached and default", {{"cached"}, {"default"}}, {"cached", 1}, {"cached", 1}},
    {"the cached file gone", {{"default"}}, {"default", 1}, {"default", 1}},
    {"the cached file foreign", {{"cached", Kind::kForeign}, {"default"}}, {"default", 1}, {"default", 1}},
    {"the cached file a FIFO", {{"cached", Kind::kFifo}, {"default"}}, {"cached", 1, true}, {nullptr, 1}},
    {"the cached file a folder", {{"cached", Kind::kFolder}, {"default"}}, {"cached", 1, true}, {nullptr, 1}},
    // Files the loader cannot open at all: it goes on to its default folders.
    {"the cached file a link to itself", {{"cached", Kind::kLinkLoop}, {"default"}}, {"default", 1}, {"default", 1}},
    {"the cached file a socket", {{"cached", Kind::kSocket}, {"default"}}, {"default", 1}, {"default", 1}},
    {"only in a configured folder, not in the cache", {{"conf"}}, {nullptr, 1}, {nullptr, 1}},
    {"in a configured folder, not in the cache, and default", {{"conf"}, {"default"}}, {"default", 1}, {"default", 1}},
    {"in a glibc-hwcaps subfolder of an LD_LIBRARY_PATH folder",
     {{"ld/glibc-hwcaps/x86-64-v2"}, {"default"}},
     {"default", 1},
     {"default", 1}},
    {"nowhere", {}, {nullptr, 1}, {nullptr, 1}},
};

TEST_F(CachedBareNames, CacheComesAfterRunpathAndBeforeTheDefaultFolders) {
  const std::filesystem::path probe = Dir() / "probe";
  std::filesystem::copy_file(QARN_BARE_NAME_PROBE, probe);
  const qarn::test::ScopedEnv path("LD_LIBRARY_PATH", (Dir() / "ld").c_str());
  WriteLoaderCache("cached");
  for (const OrderCase& test : kOrder) {
    SCOPED_TRACE(test.what);
    Place(test.copies);
    auto run = [&](const char* mode) {
      return qarn::test::WithoutWaitingOn(InFolder("cached"), [&] {
        return qarn::test::RunProgramCapturing(
            {probe.string(), "--cache", Cache().string(), "--defaults", (Dir() / "default").string(), mode, kName});
      });
    };
    const auto found = run("find");
    ASSERT_EQ(found.exitCode, 0) << found.err;
    const Result& f = test.found;
    EXPECT_EQ(found.out, (f.folder == nullptr ? "-" : (f.refused ? "refused " : "") + InFolder(f.folder).string()) +
                             " " + std::to_string(f.cachesOpened) + "\n");

    const auto created = run("create");
    ASSERT_EQ(created.exitCode, 0) << created.err;
    const Result& c = test.created;
    EXPECT_EQ(created.out, (c.folder == nullptr
                                ? HResultText(CO_E_DLLNOTFOUND) + " -"
                                : HResultText(S_OK) + " " + std::filesystem::canonical(InFolder(c.folder)).string()) +
                               " " + std::to_string(c.cachesOpened) + "\n");
  }
}

struct NoDefaultsCase {
  const char* cached;  // the cache's folder for kName; null: no entry
  std::vector<Copy> copies;
  const char* byProgram;
  const char* byNoDefaultLib;
};

// As the loader: a caller linked with DF_1_NODEFLIB searches no default
// folder and takes no cache entry in one or below one.
TEST_F(CachedBareNames, CallerWithoutDefaultFoldersTakesNoCacheEntryInThem) {
  void* program = ::dlopen(nullptr, RTLD_LAZY);
  void* noDefaultLib = ::dlopen(QARN_NODEFAULTLIB_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(noDefaultLib, nullptr) << ::dlerror();
  const qarn::compat::LoaderPlaces places{Cache().string(), {(Dir() / "default").string()}, {}};
  const NoDefaultsCase cases[] = {
      {"default", {{"default"}}, "default", nullptr},
      {"default/sub", {{"default/sub"}, {"default"}}, "default/sub", nullptr},
      {"other", {{"other"}, {"default"}}, "other", "other"},
      {nullptr, {{"default"}}, "default", nullptr},
  };
  for (const NoDefaultsCase& test : cases) {
    SCOPED_TRACE(test.cached != nullptr ? test.cached : "no entry");
    WriteLoaderCache(test.cached);
    Place(test.copies);
    for (const auto& [caller, expected] : {std::pair{program, test.byProgram}, {noDefaultLib, test.byNoDefaultLib}}) {
      const qarn::compat::BareModule found = qarn::compat::FindBareModule(kName, caller, places);
      ASSERT_EQ(found.file.has_value(), expected != nullptr) << (caller == program ? "program" : "nodefaultlib");
      if (expected != nullptr) {
        EXPECT_EQ(found.file->Path(), InFolder(expected).string());
      }
    }
  }
}

// The cache's hwcaps entry beats its plain one; as the loader opens only the
// file it chose, that file gone sends the search on to the default folders,
// not to the plain entry.
TEST_F(CachedBareNames, OnlyTheFileTheCacheChoseIsTried) {
  const qarn::compat::LoaderPlaces places{Cache().string(), {(Dir() / "default").string()}, {"x86-64-v3"}};
  TempRegistry::WriteFile(Cache(), qarn::test::WriteCache({{{kName, InFolder("cached/glibc-hwcaps/x86-64-v3").string(),
                                                             qarn::test::kX8664, qarn::test::HwcapsEntry(0)},
                                                            {kName, InFolder("cached").string()}},
                                                           {"x86-64-v3"}})
                                       .bytes);
  const std::pair<std::vector<Copy>, const char*> cases[] = {
      {{{"cached/glibc-hwcaps/x86-64-v3"}, {"cached"}, {"default"}}, "cached/glibc-hwcaps/x86-64-v3"},
      {{{"cached"}, {"default"}}, "default"},
  };
  for (const auto& [copies, expected] : cases) {
    SCOPED_TRACE(expected);
    Place(copies);
    const qarn::compat::BareModule found = qarn::compat::FindBareModule(kName, ::dlopen(nullptr, RTLD_LAZY), places);
    ASSERT_TRUE(found.file.has_value());
    EXPECT_EQ(found.file->Path(), InFolder(expected).string());
  }
}

// Beside a search that found nothing: the subfolders it leaves out, and
// the cache when it is set aside, which the loader may still read.
TEST_F(CachedBareNames, SaysWhatItLeftOut) {
  const std::string subfolders = "the subfolders glibc-hwcaps/*, tls and x86_64 of the loader's folders";
  const qarn::compat::LoaderPlaces places{Cache().string(), {(Dir() / "default").string()}, {}};
  const std::string cache = ", and its cache " + Cache().string() + ", which ";
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] {}, subfolders},
      {[&] { WriteLoaderCache("cached"); }, subfolders},
      {[&] { std::filesystem::resize_file(Cache(), qarn::compat::kMaxLoaderCacheBytes + 1); },
       subfolders + cache + "is larger than 16 MiB"},
      {[&] { TempRegistry::WriteFile(Cache(), "glibc-ld.so.cache1.1"); },
       subfolders + cache + "fails the checks it is read with"},
      {[&] {
         std::filesystem::remove(Cache());
         std::filesystem::create_directory(Cache());
       },
       subfolders + cache + "is no regular file"},
  };
  for (const auto& [make, said] : cases) {
    make();
    EXPECT_EQ(qarn::compat::UnsearchedPlaces(places), said);
  }
}

}  // namespace
