// The loader's cache read as the loader reads it: the entry it would
// choose for a name (this process's flags, the best glibc-hwcaps level
// before the plain entry, other hwcap bits passed over), in each layout and
// found by the loader's own binary search; the glibc-hwcaps entries passed
// over where the loader cannot use the extension; and the whole cache
// refused, as if missing, where the loader would read past its end, the
// file never waited on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compat/activation/LoaderCache.h"
#include "compat/platform/LoaderCacheWriter.h"
#include "compat/platform/TempRegistry.h"
#include "support/FifoGuard.h"
#include "util/fd/ReadRegularFile.h"

namespace {

using qarn::compat::CachedModule;
using qarn::compat::LoaderCacheUse;
using qarn::compat::LookUpLoaderCache;
using qarn::test::CacheEntry;
using qarn::test::CacheLayout;
using qarn::test::HwcapsEntry;
using qarn::test::kElf;
using qarn::test::kI386;
using qarn::test::kX32;
using qarn::test::Layout;
using qarn::test::WriteCache;
using qarn::test::WrittenCache;

constexpr const char* kName = "libqx.so.1";
const std::vector<std::string> kAllLevels = {"x86-64-v4", "x86-64-v3", "x86-64-v2"};
const std::vector<std::string> kV2V3 = {"x86-64-v2", "x86-64-v3"};
const CacheEntry kPlain{kName, "/a/libqx.so.1"};
const CacheEntry kV2{kName, "/a/glibc-hwcaps/x86-64-v2/libqx.so.1", 0x0303, HwcapsEntry(0)};
const CacheEntry kV3{kName, "/a/glibc-hwcaps/x86-64-v3/libqx.so.1", 0x0303, HwcapsEntry(1)};
const CacheEntry kTls{kName, "/a/tls/libqx.so.1", 0x0303, std::uint64_t{1} << 63};
// Another name's x86-64 entry, next after kName's in the loader's order: a
// walk that ran on past kName's entries would take it.
const CacheEntry kNext{"libqx.so", "/b/libqx.so"};

struct ChoiceCase {
  const char* what;
  std::vector<CacheEntry> entries;
  std::vector<std::string> hwcaps;
  std::vector<std::string> levels;
  std::optional<std::string> chosen;
  // With the old part first the loader reads the hwcaps names' offsets
  // from the file's start, where ldconfig wrote them from the new header:
  // they name no level, and every glibc-hwcaps entry is passed over.
  std::optional<std::string> withOldPartFirst;
};

const ChoiceCase kChoices[] = {
    {"a plain entry", {kPlain}, {}, kAllLevels, kPlain.value, kPlain.value},
    {"other names around it",
     {{"libqx.so.1.2", "/b/libqx.so.1.2"}, kPlain, {"libqx.so", "/b/libqx.so"}},
     {},
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"only longer and shorter names", {{"libqx.so.1.2", "/b"}, {"libqx.so", "/b/libqx.so"}}, {}, kAllLevels, {}, {}},
    {"a name the same in the loader's order",
     {{"libqx.so.01", "/b/libqx.so.01"}},
     {},
     kAllLevels,
     "/b/libqx.so.01",
     "/b/libqx.so.01"},
    {"the first of two plain entries",
     {kPlain, {kName, "/usr/lib/libqx.so.1"}},
     {},
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"the best level there is, though written after a lower one",
     {kV2, kV3, kPlain},
     kV2V3,
     kAllLevels,
     kV3.value,
     kPlain.value},
    {"the best level this processor has", {kV2, kV3, kPlain}, kV2V3, {"x86-64-v2"}, kV2.value, kPlain.value},
    {"the plain entry on a processor of no level", {kV2, kV3, kPlain}, kV2V3, {}, kPlain.value, kPlain.value},
    {"a hwcaps entry after the plain one, never reached", {kPlain, kV3}, kV2V3, kAllLevels, kPlain.value, kPlain.value},
    {"no plain entry and no level", {kV2, kV3}, kV2V3, {}, {}, {}},
    {"a level not named by the processor's",
     {{kName, "/a/glibc-hwcaps/z/libqx.so.1", 0x0303, HwcapsEntry(0)}, kPlain},
     {"z"},
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"a library needing an ISA level the processor has",
     {{kName, kV2.value, 0x0303, HwcapsEntry(0, 2)}, kPlain},
     kV2V3,
     {"x86-64-v3", "x86-64-v2"},
     kV2.value,
     kPlain.value},
    {"a library needing an ISA level the processor lacks",
     {{kName, kV2.value, 0x0303, HwcapsEntry(0, 2)}, kPlain},
     kV2V3,
     {"x86-64-v2"},
     kPlain.value,
     kPlain.value},
    {"a library needing an ISA level past the known ones",
     {{kName, kV2.value, 0x0303, HwcapsEntry(0, 4)}, kPlain},
     kV2V3,
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"an i386 entry before the x86-64 one",
     {{kName, "/lib32/libqx.so.1", kI386}, kPlain},
     {},
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"only an i386 entry", {{kName, "/lib32/libqx.so.1", kI386}}, {}, kAllLevels, {}, {}},
    {"only an x32 entry", {{kName, "/libx32/libqx.so.1", kX32}}, {}, kAllLevels, {}, {}},
    {"only an i386 entry, another name's next", {{kName, "/lib32/libqx.so.1", kI386}, kNext}, {}, kAllLevels, {}, {}},
    {"only an x32 entry, another name's next", {{kName, "/libx32/libqx.so.1", kX32}, kNext}, {}, kAllLevels, {}, {}},
    {"only ELF entries, another name's next",
     {{kName, "/lib32/libqx.so.1", kElf}, {kName, "/lib/libqx.so.1", kElf}, kNext},
     {},
     kAllLevels,
     {},
     {}},
    {"only a level above the processor's, another name's next", {kV3, kNext}, kV2V3, {"x86-64-v2"}, {}, {}},
    {"only levels on a processor of none, another name's next", {kV2, kV3, kNext}, kV2V3, {}, {}, {}},
    {"only a library needing an ISA level the processor lacks, another name's next",
     {{kName, kV2.value, 0x0303, HwcapsEntry(0, 2)}, kNext},
     kV2V3,
     {"x86-64-v2"},
     {},
     {}},
    {"legacy tls and platform entries passed over",
     {kTls,
      {kName, "/a/haswell/libqx.so.1", 0x0303, std::uint64_t{1} << 48},
      {kName, "/a/mixed/libqx.so.1", 0x0303, HwcapsEntry(1) | (std::uint64_t{1} << 63)},
      kPlain},
     kV2V3,
     kAllLevels,
     kPlain.value,
     kPlain.value},
    {"a legacy entry after the hwcaps one taken ends the walk",
     {kV2, kTls, kV3, kPlain},
     kV2V3,
     kAllLevels,
     kV2.value,
     kPlain.value},
};

TEST(LoaderCacheChoice, TakesTheEntryTheLoaderWouldInEitherLayout) {
  for (const ChoiceCase& test : kChoices) {
    for (const Layout layout : {Layout::kNew, Layout::kOldPartFirst}) {
      // 6: a byte order mark with another bit set, which the loader allows.
      for (const unsigned char byteOrder : {2, 0, 6}) {
        const bool oldPartFirst = layout == Layout::kOldPartFirst;
        SCOPED_TRACE(std::string(test.what) + (oldPartFirst ? ", old part first" : "") + ", byte order " +
                     std::to_string(byteOrder));
        const WrittenCache cache = WriteCache({test.entries, test.hwcaps, layout, byteOrder});
        EXPECT_EQ(CachedModule(cache.bytes, kName, test.levels), oldPartFirst ? test.withOldPartFirst : test.chosen);
      }
    }
  }
}

// The old layout has no hwcap bits: ldconfig writes the glibc-hwcaps copies
// there as plain entries before the plain one, and the loader takes the
// first entry with this process's flags, whatever the processor's level.
TEST(LoaderCacheChoice, TakesTheFirstEntryOfTheFlagsInTheOldLayout) {
  const std::pair<std::vector<CacheEntry>, std::optional<std::string>> cases[] = {
      {{kV2, kV3, kPlain}, kV2.value},
      {{{kName, "/lib32/libqx.so.1", kI386}, kPlain}, kPlain.value},
      {{{kName, "/lib32/libqx.so.1", kI386}}, std::nullopt},
      // Entries of other flags only: the walk stops at the next name's.
      {{{kName, "/lib32/libqx.so.1", kI386}, kNext}, std::nullopt},
      {{{kName, "/libx32/libqx.so.1", kX32}, kNext}, std::nullopt},
      {{{kName, "/lib32/libqx.so.1", kElf}, {kName, "/lib/libqx.so.1", kElf}, kNext}, std::nullopt},
      {{{"libqx.so.01", "/b/libqx.so.01"}}, "/b/libqx.so.01"},
  };
  for (const auto& [entries, chosen] : cases) {
    for (const std::vector<std::string>* levels : {&kAllLevels, &kV2V3}) {
      const WrittenCache cache = WriteCache({entries, {}, Layout::kOldOnly});
      EXPECT_EQ(CachedModule(cache.bytes, kName, *levels), chosen)
          << entries.front().value << " of " << entries.size() << " entries";
    }
  }
}

TEST(LoaderCacheChoice, NameWithANulMatchesNothing) {
  const WrittenCache cache = WriteCache({{kPlain}});
  EXPECT_EQ(CachedModule(cache.bytes, std::string(kName) + '\0' + kPlain.value, kAllLevels), std::nullopt);
}

// Names whose loader order differs from their byte order (numbers by
// value, digits above letters, bytes above 0x7f below), and a file for
// each; also the glibc-hwcaps copies of one.
std::vector<CacheEntry> ManyNames() {
  std::vector<CacheEntry> entries;
  for (const char* name :
       {"libz3.so", "libzstd.so.1", "libq1.so", "libq2.so", "libq10.so", "libq1.so.2", "libqx.so", "libqx.so.1.2",
        "lib_x.so", "libA.so", "libQ.so", "lib\xc3\xa9.so", "libq.so", "liba.so.9", "liba.so.10", "libb.so"}) {
    entries.emplace_back(name, std::string("/v/") + name);
  }
  entries.insert(entries.end(), {kPlain, kV3, kV2});
  return entries;
}

TEST(LoaderCacheChoice, FindsEveryNameInLdconfigsOrder) {
  const std::vector<CacheEntry> entries = qarn::test::InLdconfigOrder(ManyNames(), kV2V3);
  for (const Layout layout : {Layout::kNew, Layout::kOldPartFirst, Layout::kOldOnly}) {
    const WrittenCache cache = WriteCache({entries, kV2V3, layout});
    for (const CacheEntry& entry : ManyNames()) {
      if (entry.key == kName) {
        continue;
      }
      EXPECT_EQ(CachedModule(cache.bytes, entry.key, kAllLevels), entry.value) << static_cast<int>(layout);
    }
    const std::string chosen = layout == Layout::kNew       ? kV3.value
                               : layout == Layout::kOldOnly ? kV2.value
                                                            : kPlain.value;
    EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), chosen) << static_cast<int>(layout);
  }
}

// One key out of the loader's order sends its binary search the other way:
// the name is not found, though its entry is there.
TEST(LoaderCacheChoice, MissesANameTheLoadersSearchDoesNotReach) {
  std::vector<CacheEntry> entries{{"libz.so", "/v/libz.so"},
                                  {"liby.so", "/v/liby.so"},
                                  {"libx.so", "/v/libx.so"},
                                  kPlain,
                                  {"liba.so", "/v/liba.so"}};
  ASSERT_EQ(CachedModule(WriteCache({entries}).bytes, kName, kAllLevels), kPlain.value);
  entries[2].key = "libb.so";
  for (const Layout layout : {Layout::kNew, Layout::kOldPartFirst, Layout::kOldOnly}) {
    EXPECT_EQ(CachedModule(WriteCache({entries, {}, layout}).bytes, kName, kAllLevels), std::nullopt);
  }
}

// A cache that gives kV3's path in the new layout, with the strings last
// when there are no hwcaps names.
WrittenCache Sound(Layout layout, bool hwcaps = true) {
  return hwcaps ? WriteCache({{kV2, kV3, kPlain}, kV2V3, layout}) : WriteCache({{kPlain}, {}, layout});
}

void Put(WrittenCache& cache, std::size_t at, std::uint32_t value) { cache.Put32(at, value); }
std::uint32_t SizeFrom(const WrittenCache& cache, std::size_t at) {
  return static_cast<std::uint32_t>(cache.bytes.size() - at);
}

// The extension moved to the file's end, with these sections (tag, offset,
// size) in place of its own.
void RewriteExtension(WrittenCache& cache, const std::vector<std::array<std::uint32_t, 3>>& sections) {
  qarn::test::cache_writer::PadTo(cache.bytes, 4);
  cache.Put32(cache.header + 32, static_cast<std::uint32_t>(cache.bytes.size()));
  qarn::test::cache_writer::Append(cache.bytes, std::uint32_t{0xeaa42174});
  qarn::test::cache_writer::Append(cache.bytes, static_cast<std::uint32_t>(sections.size()));
  for (const auto& [tag, offset, size] : sections) {
    for (const std::uint32_t field : {tag, std::uint32_t{0}, offset, size}) {
      qarn::test::cache_writer::Append(cache.bytes, field);
    }
  }
}

// Where the written names' offsets are: the last 8 bytes.
std::uint32_t Names(const WrittenCache& c) { return static_cast<std::uint32_t>(c.bytes.size() - 8); }

struct Fault {
  const char* what;
  std::function<void(WrittenCache&)> make;
  bool hwcaps = true;
};

// Where the loader would read past the file, or take a bad path, or finds
// no layout it knows: no cache at all.
const Fault kRefusals[] = {
    {"empty", [](WrittenCache& c) { c.bytes.clear(); }},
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
};

TEST(LoaderCacheChecks, RefuseTheWholeCache) {
  for (const Layout layout : {Layout::kNew, Layout::kOldPartFirst}) {
    for (const Fault& fault : kRefusals) {
      SCOPED_TRACE(std::string(fault.what) + (layout == Layout::kOldPartFirst ? ", old part first" : ""));
      WrittenCache cache = Sound(layout, fault.hwcaps);
      ASSERT_NE(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
      fault.make(cache);
      EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
    }
  }
}

TEST(LoaderCacheChecks, RefuseAnOldLayoutReadingPastItsEnd) {
  // The old part's entries count only where no new part follows.
  const std::pair<Fault, bool> faults[] = {
      {{"the old part's count past the end", [](WrittenCache& c) { Put(c, 12, 0x10000000U); }}, false},
      {{"a count that puts the new header off its boundary", [](WrittenCache& c) { Put(c, 12, 4); }}, false},
      {{"a key offset past the end", [](WrittenCache& c) { Put(c, 16 + 4, 0xffffU); }}, true},
      {{"a value that is no absolute path", [](WrittenCache& c) { Put(c, 16 + 24 + 8, 0); }}, true},
  };
  for (const Layout layout : {Layout::kOldPartFirst, Layout::kOldOnly}) {
    for (const auto& [fault, aloneOnly] : faults) {
      if (aloneOnly && layout != Layout::kOldOnly) {
        continue;
      }
      SCOPED_TRACE(std::string(fault.what) + (layout == Layout::kOldOnly ? ", old part alone" : ""));
      WrittenCache cache = Sound(layout);
      ASSERT_NE(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
      fault.make(cache);
      EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), std::nullopt);
    }
  }
}

// After an old part the loader searches the new part only when its header
// follows at the next 8-byte boundary, the old part otherwise.
TEST(LoaderCacheChecks, SearchTheOldPartBeforeAnUnknownHeader) {
  WrittenCache cache = Sound(Layout::kOldPartFirst);
  ASSERT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kPlain.value);
  cache.bytes[cache.header + 17] = '2';
  EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kV2.value);
  EXPECT_EQ(CachedModule(cache.bytes, kName, {}), kV2.value);
}

// Where the loader cannot use the extension or its glibc-hwcaps section,
// it passes over every glibc-hwcaps entry and takes the plain one.
const Fault kHwcapsFaults[] = {
    {"no extension", [](WrittenCache& c) { Put(c, c.header + 32, 0); }},
    {"an extension offset not a multiple of 4",
     [](WrittenCache& c) { Put(c, c.header + 32, static_cast<std::uint32_t>(c.extension + 2)); }},
    {"an extension offset at the end",
     [](WrittenCache& c) { Put(c, c.header + 32, static_cast<std::uint32_t>(c.bytes.size())); }},
    {"another extension magic", [](WrittenCache& c) { c.bytes[c.extension] ^= 1; }},
    {"a section count past the end", [](WrittenCache& c) { Put(c, c.extension + 4, 2); }},
    {"hwcaps names past the end", [](WrittenCache& c) { Put(c, c.extension + 20, 12); }},
    {"hwcaps names not at a multiple of 4",
     [](WrittenCache& c) {
       c.bytes.insert(Names(c), 2, '\0');
       Put(c, c.extension + 16, Names(c));
     }},
    {"hwcaps names not a multiple of 4 long",
     [](WrittenCache& c) {
       c.bytes.append(2, '\0');
       Put(c, c.extension + 20, 10);
     }},
    {"another tag's section past the end",
     [](WrittenCache& c) {
       RewriteExtension(c, {{1, Names(c), 8}, {7, Names(c), 0x100000}});
     }},
    {"the last hwcaps section another tag's",
     [](WrittenCache& c) {
       RewriteExtension(c, {{1, Names(c), 8}, {0, Names(c), 8}, {1, Names(c), 0}});
     }},
};

TEST(LoaderCacheChecks, PassOverTheHwcapsEntries) {
  for (const Fault& fault : kHwcapsFaults) {
    SCOPED_TRACE(fault.what);
    WrittenCache cache = Sound(Layout::kNew);
    ASSERT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kV3.value);
    fault.make(cache);
    EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kPlain.value);
  }
}

// One glibc-hwcaps entry whose name the loader cannot find is passed over,
// the others still count.
TEST(LoaderCacheChecks, PassOverOneHwcapsEntry) {
  const Fault faults[] = {
      {"its index past the names", [](WrittenCache& c) { c.Put64(c.Entry(1) + 16, HwcapsEntry(2)); }},
      {"its name's offset past the file", [](WrittenCache& c) { Put(c, Names(c) + 4, SizeFrom(c, 0) + 100); }},
      {"the last hwcaps section without it",
       [](WrittenCache& c) {
         RewriteExtension(c, {{1, Names(c), 8}, {1, Names(c), 4}});
       }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    WrittenCache cache = Sound(Layout::kNew);
    fault.make(cache);
    EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kV2.value);
  }
}

// The loader finds each name's level by merging the names, as written, with
// the levels sorted by name: a name after a greater one is missed.
TEST(LoaderCacheChecks, MissHwcapsNamesOutOfLdconfigsOrder) {
  const std::vector<CacheEntry> entries{
      {kName, kV2.value, 0x0303, HwcapsEntry(1)}, {kName, kV3.value, 0x0303, HwcapsEntry(0)}, kPlain};
  const WrittenCache cache = WriteCache({entries, {"x86-64-v3", "x86-64-v2"}});
  EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kV3.value);
  EXPECT_EQ(CachedModule(cache.bytes, kName, {"x86-64-v2"}), kPlain.value);
  EXPECT_EQ(CachedModule(WriteCache({{kV2, kPlain}, kV2V3}).bytes, kName, {"x86-64-v2"}), kV2.value);
}

// The loader counts the names' offsets from the file's start: written so,
// they name the levels after an old part too.
TEST(LoaderCacheChecks, ReadTheHwcapsNamesFromTheFilesStart) {
  WrittenCache cache = Sound(Layout::kOldPartFirst);
  ASSERT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kPlain.value);
  for (const std::size_t at : {Names(cache), Names(cache) + 4}) {
    std::uint32_t offset = 0;
    std::memcpy(&offset, cache.bytes.data() + at, sizeof offset);
    cache.Put32(at, static_cast<std::uint32_t>(offset + cache.header));
  }
  EXPECT_EQ(CachedModule(cache.bytes, kName, kAllLevels), kV3.value);
}

// Cut before the last key or value string ends, no cache; cut after, the
// extension is lost, and with it the glibc-hwcaps entries.
TEST(LoaderCacheChecks, CutAnywhere) {
  for (const Layout layout : {Layout::kNew, Layout::kOldPartFirst, Layout::kOldOnly}) {
    for (const bool hwcaps : {false, true}) {
      const WrittenCache whole = Sound(layout, hwcaps);
      for (std::size_t size = 0; size < whole.bytes.size(); ++size) {
        const std::optional<std::string> expected =
            size < whole.entryStringsEnd ? std::nullopt : std::optional(kPlain.value);
        EXPECT_EQ(CachedModule(whole.bytes.substr(0, size), kName, kAllLevels), expected)
            << "cut to " << size << ", layout " << static_cast<int>(layout) << (hwcaps ? ", hwcaps" : "");
      }
    }
  }
}

class LoaderCacheFile : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return registry_.Dir() / "ld.so.cache"; }
  std::optional<std::string> LookUp() const { return LookUpLoaderCache(File().string(), kName, kAllLevels); }
  LoaderCacheUse Use() const { return qarn::compat::UseOfLoaderCache(File().string()); }

  qarn::test::TempRegistry registry_;
};

// Kept while the file stays the same; replaced whole (as ldconfig does) or
// changed in size, it is read again; gone, it is no cache.
TEST_F(LoaderCacheFile, IsReadAgainOnlyOnceItChanges) {
  const std::filesystem::path other = registry_.Dir() / "ld.so.cache.new";
  qarn::test::TempRegistry::WriteFile(File(), Sound(Layout::kNew).bytes);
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
      {"rewritten in place", [&] { qarn::test::TempRegistry::WriteFile(File(), Sound(Layout::kNew).bytes); }, kV3.value,
       1},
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
  EXPECT_EQ(Use(), LoaderCacheUse::kMissing);
  std::filesystem::create_directory(File());
  EXPECT_EQ(LookUp(), std::nullopt);
  EXPECT_EQ(Use(), LoaderCacheUse::kNoRegularFile);
  std::filesystem::remove(File());
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  EXPECT_EQ(qarn::test::WithoutWaitingOn(File(), [this] { return LookUp(); }), std::nullopt);
  EXPECT_EQ(qarn::test::WithoutWaitingOn(File(), [this] { return Use(); }), LoaderCacheUse::kNoRegularFile);
}

TEST_F(LoaderCacheFile, LargerThanTheBoundIsNoCache) {
  const std::string sound = Sound(Layout::kNew).bytes;
  const auto bound = static_cast<std::uintmax_t>(qarn::compat::kMaxLoaderCacheBytes);
  qarn::test::TempRegistry::WriteFile(File(), sound);
  // Zeros after the extension change nothing.
  std::filesystem::resize_file(File(), bound);
  EXPECT_EQ(LookUp(), kV3.value);
  EXPECT_EQ(Use(), LoaderCacheUse::kUsed);
  std::filesystem::resize_file(File(), bound + 1);
  EXPECT_EQ(LookUp(), std::nullopt);
  EXPECT_EQ(Use(), LoaderCacheUse::kTooLarge);
  qarn::test::TempRegistry::WriteFile(File(), sound.substr(0, 40));
  EXPECT_EQ(Use(), LoaderCacheUse::kRefused);
}

// The cache's bytes are read whole as the status gave their size, or not
// taken: a file that grew or shrank since then may be half a write.
TEST_F(LoaderCacheFile, IsTakenOnlyAsLargeAsItsStatusSaid) {
  const std::string sound = Sound(Layout::kNew).bytes;
  struct Case {
    const char* what;
    std::string after;  // the file's bytes between its status and the read
    std::uintmax_t bound;
    bool taken;
    bool tooLarge;
  };
  const Case cases[] = {
      {"unchanged", sound, sound.size(), true, false},
      {"grown by a byte", sound + '\0', sound.size(), false, false},
      {"cut by a byte", sound.substr(0, sound.size() - 1), sound.size(), false, false},
      {"larger than the bound", sound, sound.size() - 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qarn::test::TempRegistry::WriteFile(File(), sound);
    struct stat info {};
    const qarn::util::UniqueFd fd = qarn::util::OpenRegularFile(File().c_str(), O_RDONLY, 0, info);
    ASSERT_TRUE(fd.IsOpen());
    qarn::test::TempRegistry::WriteFile(File(), c.after);
    const qarn::util::FileBytes read = qarn::util::ReadOpenedBytes(fd, info, c.bound);
    EXPECT_EQ(read.data != nullptr, c.taken);
    EXPECT_EQ(read.tooLarge, c.tooLarge);
    EXPECT_EQ(read.View(), c.taken ? std::string_view(sound) : std::string_view());
  }
}

}  // namespace
