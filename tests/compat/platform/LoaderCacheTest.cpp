// The loader's cache read as the loader reads it: the entry it would
// choose for a name (this process's flags, the best glibc-hwcaps level
// before the plain entry, other hwcap bits passed over), in both layouts;
// and the whole cache refused, as if missing, when any of its checks fails,
// the file never waited on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compat/activation/LoaderCache.h"
#include "compat/platform/LoaderCacheWriter.h"
#include "compat/platform/TempRegistry.h"
#include "support/FifoGuard.h"

namespace {

using qarn::compat::CachedModule;
using qarn::compat::LookUpLoaderCache;
using qarn::test::CacheEntry;
using qarn::test::CacheLayout;
using qarn::test::HwcapsEntry;
using qarn::test::kI386;
using qarn::test::kX32;
using qarn::test::WriteCache;
using qarn::test::WrittenCache;

constexpr const char* kName = "libqx.so.1";
const std::vector<std::string> kAllLevels = {"x86-64-v4", "x86-64-v3", "x86-64-v2"};

struct ChoiceCase {
  const char* what;
  std::vector<CacheEntry> entries;
  std::vector<std::string> hwcaps;
  std::vector<std::string> levels;
  std::optional<std::string> chosen;
};

const std::vector<std::string> kV2V3 = {"x86-64-v2", "x86-64-v3"};
const CacheEntry kPlain{kName, "/a/libqx.so.1"};
const CacheEntry kV2{kName, "/a/glibc-hwcaps/x86-64-v2/libqx.so.1", 0x0303, HwcapsEntry(0)};
const CacheEntry kV3{kName, "/a/glibc-hwcaps/x86-64-v3/libqx.so.1", 0x0303, HwcapsEntry(1)};

const ChoiceCase kChoices[] = {
    {"a plain entry", {kPlain}, {}, kAllLevels, kPlain.value},
    {"other names around it",
     {{"libqx.so", "/b/libqx.so"}, kPlain, {"libqx.so.1.2", "/b/libqx.so.1.2"}},
     {},
     kAllLevels,
     kPlain.value},
    {"only longer and shorter names", {{"libqx.so", "/b/libqx.so"}, {"libqx.so.1.2", "/b"}}, {}, kAllLevels, {}},
    {"the first of two plain entries", {kPlain, {kName, "/usr/lib/libqx.so.1"}}, {}, kAllLevels, kPlain.value},
    {"the best level there is, though written after a lower one", {kV2, kV3, kPlain}, kV2V3, kAllLevels, kV3.value},
    {"the best level this processor has", {kV2, kV3, kPlain}, kV2V3, {"x86-64-v2"}, kV2.value},
    {"the plain entry on a processor of no level", {kV2, kV3, kPlain}, kV2V3, {}, kPlain.value},
    {"a hwcaps entry after the plain one", {kPlain, kV3}, kV2V3, kAllLevels, kV3.value},
    {"no plain entry and no level", {kV2, kV3}, kV2V3, {}, {}},
    {"a level not named by the processor's",
     {{kName, "/a/glibc-hwcaps/z/libqx.so.1", 0x0303, HwcapsEntry(0)}, kPlain},
     {"z"},
     kAllLevels,
     kPlain.value},
    {"an i386 entry before the x86-64 one",
     {{kName, "/lib32/libqx.so.1", kI386}, kPlain},
     {},
     kAllLevels,
     kPlain.value},
    {"only an i386 entry", {{kName, "/lib32/libqx.so.1", kI386}}, {}, kAllLevels, {}},
    {"only an x32 entry", {{kName, "/libx32/libqx.so.1", kX32}}, {}, kAllLevels, {}},
    {"legacy tls and platform entries passed over",
     {{kName, "/a/tls/libqx.so.1", 0x0303, std::uint64_t{1} << 63},
      {kName, "/a/haswell/libqx.so.1", 0x0303, std::uint64_t{1} << 48},
      {kName, "/a/mixed/libqx.so.1", 0x0303, HwcapsEntry(1) | (std::uint64_t{1} << 63)},
      kPlain},
     kV2V3,
     kAllLevels,
     kPlain.value},
};

TEST(LoaderCacheChoice, TakesTheEntryTheLoaderWouldInEitherLayout) {
  for (const ChoiceCase& test : kChoices) {
    for (const bool oldPartFirst : {false, true}) {
      for (const unsigned char byteOrder : {2, 0}) {
        SCOPED_TRACE(std::string(test.what) + (oldPartFirst ? ", old part first" : "") +
                     (byteOrder == 0 ? ", byte order unset" : ""));
        const WrittenCache cache = WriteCache({test.entries, test.hwcaps, oldPartFirst, byteOrder});
        EXPECT_EQ(CachedModule(cache.bytes, kName, test.levels), test.chosen);
      }
    }
  }
}

// The key's string and the next one, NUL between them, are no key.
TEST(LoaderCacheChoice, NameWithANulMatchesNothing) {
  const WrittenCache cache = WriteCache({{kPlain}});
  EXPECT_EQ(CachedModule(cache.bytes, std::string(kName) + '\0' + kPlain.value, kAllLevels), std::nullopt);
}

// A cache that gives kV3's path, with the strings last when there are no
// hwcaps names.
WrittenCache Sound(bool oldPartFirst, bool hwcaps = true) {
  return hwcaps ? WriteCache({{kV2, kV3, kPlain}, kV2V3, oldPartFirst}) : WriteCache({{kPlain}, {}, oldPartFirst});
}

struct Fault {
  const char* what;
  std::function<void(WrittenCache&)> make;
  bool hwcaps = true;
  bool oldPartOnly = false;
};

void Put(WrittenCache& cache, std::size_t at, std::uint32_t value) { cache.Put32(at, value); }
std::uint32_t SizeFrom(const WrittenCache& cache, std::size_t at) {
  return static_cast<std::uint32_t>(cache.bytes.size() - at);
}

const Fault kFaults[] = {
    {"empty", [](WrittenCache& c) { c.bytes.clear(); }},
    {"another magic", [](WrittenCache& c) { c.bytes[c.header + 17] = '2'; }},
    {"a big-endian byte", [](WrittenCache& c) { c.bytes[c.header + 28] = 3; }},
    {"a byte order of 1", [](WrittenCache& c) { c.bytes[c.header + 28] = 1; }},
    {"a count one past the end",
     [](WrittenCache& c) { Put(c, c.header + 20, static_cast<std::uint32_t>((SizeFrom(c, c.header) - 48) / 24 + 1)); }},
    {"a count of 2^32 - 1", [](WrittenCache& c) { Put(c, c.header + 20, 0xffffffffU); }},
    {"a key offset at the end", [](WrittenCache& c) { Put(c, c.Entry(0) + 4, SizeFrom(c, c.header)); }},
    {"a value offset of 2^32 - 1", [](WrittenCache& c) { Put(c, c.Entry(2) + 8, 0xffffffffU); }},
    {"a value that is no absolute path",
     [](WrittenCache& c) { Put(c, c.Entry(2) + 8, static_cast<std::uint32_t>(48 + 24 * 3)); }},
    {"a last string without its NUL", [](WrittenCache& c) { c.bytes.back() = 'x'; }, false},
    {"an extension offset not a multiple of 4",
     [](WrittenCache& c) { Put(c, c.header + 32, static_cast<std::uint32_t>(c.extension + 2)); }},
    {"an extension offset at the end",
     [](WrittenCache& c) { Put(c, c.header + 32, static_cast<std::uint32_t>(c.bytes.size())); }},
    {"another extension magic", [](WrittenCache& c) { c.bytes[c.extension] ^= 1; }},
    {"a section count past the end", [](WrittenCache& c) { Put(c, c.extension + 4, 2); }},
    {"hwcaps names past the end", [](WrittenCache& c) { Put(c, c.extension + 20, 12); }},
    {"hwcaps names not at a multiple of 4",
     [](WrittenCache& c) { Put(c, c.extension + 16, static_cast<std::uint32_t>(c.extension + 26)); }},
    {"a hwcaps name offset past the end", [](WrittenCache& c) { Put(c, c.bytes.size() - 4, SizeFrom(c, c.header)); }},
    {"a hwcaps index out of range", [](WrittenCache& c) { c.Put64(c.Entry(1) + 16, HwcapsEntry(2)); }},
    {"a hwcaps entry without an extension", [](WrittenCache& c) { Put(c, c.header + 32, 0); }},
    {"an old part whose count reaches past the end", [](WrittenCache& c) { Put(c, 12, 0x10000000U); }, true, true},
};

TEST(LoaderCacheChecks, RefuseTheWholeCache) {
  for (const bool oldPartFirst : {false, true}) {
    for (const Fault& fault : kFaults) {
      if (fault.oldPartOnly && !oldPartFirst) {
        continue;
      }
      SCOPED_TRACE(std::string(fault.what) + (oldPartFirst ? ", old part first" : ""));
      WrittenCache cache = Sound(oldPartFirst, fault.hwcaps);
      ASSERT_NE(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
      fault.make(cache);
      EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
    }
  }
}

TEST(LoaderCacheChecks, RefuseTheCacheCutAnywhere) {
  for (const bool oldPartFirst : {false, true}) {
    for (const bool hwcaps : {false, true}) {
      const std::string whole = Sound(oldPartFirst, hwcaps).bytes;
      for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_EQ(CachedModule(whole.substr(0, size), kName, kAllLevels), std::nullopt)
            << "cut to " << size << (oldPartFirst ? ", old part first" : "") << (hwcaps ? ", hwcaps" : "");
      }
    }
  }
}

// The old part alone, or with the new header anywhere but at the next
// 8-byte boundary, is no cache here.
TEST(LoaderCacheChecks, RefuseAnOldPartWithoutTheNewHeaderAfterIt) {
  WrittenCache cache = Sound(true);
  const std::uint32_t count = 3;
  ASSERT_EQ(cache.header, (16 + 12 * count + 7) / 8 * 8);
  cache.Put32(12, count + 1);
  EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
  cache.bytes.resize(cache.header);
  cache.Put32(12, count);
  EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
}

class LoaderCacheFile : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return registry_.Dir() / "ld.so.cache"; }
  std::optional<std::string> LookUp() const { return LookUpLoaderCache(File().string(), kName, kAllLevels); }

  qarn::test::TempRegistry registry_;
};

// Kept while the file stays the same; replaced whole (as ldconfig does) or
// changed in size, it is read again; gone, it is no cache.
TEST_F(LoaderCacheFile, IsReadAgainOnlyOnceItChanges) {
  const std::filesystem::path other = registry_.Dir() / "ld.so.cache.new";
  qarn::test::TempRegistry::WriteFile(File(), Sound(false).bytes);
  struct Step {
    const char* what;
    std::function<void()> change;
    std::optional<std::string> found;
    std::uint64_t opened;
  };
  const Step steps[] = {
      {"first", [] {}, kV3.value, 1},
      {"unchanged", [] {}, kV3.value, 0},
      {"replaced",
       [&] {
         qarn::test::TempRegistry::WriteFile(other, WriteCache({{kPlain}}).bytes);
         std::filesystem::rename(other, File());
       },
       kPlain.value, 1},
      {"unchanged again", [] {}, kPlain.value, 0},
      {"rewritten in place", [&] { qarn::test::TempRegistry::WriteFile(File(), Sound(false).bytes); }, kV3.value, 1},
      {"removed", [&] { std::filesystem::remove(File()); }, std::nullopt, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::uint64_t before = qarn::compat::debug::LoaderCachesOpened();
    EXPECT_EQ(LookUp(), step.found);
    EXPECT_EQ(qarn::compat::debug::LoaderCachesOpened() - before, step.opened);
  }
}

TEST_F(LoaderCacheFile, MissingFolderOrFifoIsNoCacheAndNeverWaitedOn) {
  EXPECT_EQ(LookUp(), std::nullopt);
  std::filesystem::create_directory(File());
  EXPECT_EQ(LookUp(), std::nullopt);
  std::filesystem::remove(File());
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  EXPECT_EQ(qarn::test::WithoutWaitingOn(File(), [this] { return LookUp(); }), std::nullopt);
}

TEST_F(LoaderCacheFile, LargerThanTheBoundIsNoCache) {
  const std::string sound = Sound(false).bytes;
  const auto bound = static_cast<std::uintmax_t>(qarn::compat::kMaxLoaderCacheBytes);
  qarn::test::TempRegistry::WriteFile(File(), sound);
  // Zeros after the extension change nothing.
  std::filesystem::resize_file(File(), bound);
  EXPECT_EQ(LookUp(), kV3.value);
  std::filesystem::resize_file(File(), bound + 1);
  EXPECT_EQ(LookUp(), std::nullopt);
}

}  // namespace
