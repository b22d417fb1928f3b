// The loader's configuration, whose folders stand in for its cache in a
// bare name's search, read as ldconfig reads it at a cost its content
// cannot raise without bound: each file once per reading, includes eight
// files deep, and budgets of opens, bytes and pattern steps. The cost is
// held by the files opened, never by a clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "compat/activation/LoaderConfiguration.h"
#include "compat/platform/TempRegistry.h"
#include "support/FifoGuard.h"

namespace {

using qarn::compat::ConfiguredFolders;
using qarn::compat::kMaxConfigurationBytes;
using qarn::compat::kMaxConfigurationFileBytes;
using qarn::compat::kMaxConfigurationOpens;
using qarn::compat::kMaxPatternSteps;
using qarn::test::TempRegistry;
using qarn::test::WithoutWaitingOn;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Reading {
  std::vector<std::string> folders;
  std::uint64_t opened = 0;
};

Reading ReadCounting(const std::filesystem::path& file) {
  const std::uint64_t start = qarn::compat::debug::ConfigurationFilesOpened();
  std::vector<std::string> folders = ConfiguredFolders(file);
  return {std::move(folders), qarn::compat::debug::ConfigurationFilesOpened() - start};
}

// Files by their paths below a folder; the first is the one read.
using Files = std::vector<std::pair<std::string, std::string>>;

std::filesystem::path WriteFiles(const TempRegistry& dir, const Files& files) {
  for (const auto& [name, text] : files) {
    std::filesystem::create_directories((dir.Dir() / name).parent_path());
    TempRegistry::WriteFile(dir.Dir() / name, text);
  }
  return dir.Dir() / files.front().first;
}

std::string Repeated(std::size_t count, const std::string& text) {
  std::string all;
  for (std::size_t i = 0; i < count; ++i) {
    all += text;
  }
  return all;
}

// The folders of the loader's configuration, which stand in for its cache;
// a file there that is no regular file names none.
TEST(LoaderConfiguration, NamesItsFoldersInOrderWithTheIncludedFiles) {
  const TempRegistry dir;
  std::filesystem::create_directory(dir.Dir() / "conf.d");
  TempRegistry::WriteFile(dir.Dir() / "conf.d" / "b.conf", "/b/lib\n# a comment\n");
  TempRegistry::WriteFile(dir.Dir() / "conf.d" / "a.conf", "/a/lib\n");
  TempRegistry::WriteFile(dir.Dir() / "conf.d" / "c.txt", "/not/included\n");
  const std::filesystem::path fifo = dir.Dir() / "conf.d" / "fifo.conf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TempRegistry::WriteFile(dir.Dir() / "ld.so.conf",
                          "# the loader's folders\n"
                          "include conf.d/*.conf\n"
                          "/first/lib/   # its slash and this comment go\n"
                          "  /second/lib=libc6\n"
                          "hwcap 1 nosegneg\n"
                          "include\tmissing/*.conf " +
                              (dir.Dir() / "none.conf").string() +
                              "\n"
                              "/a/lib\n"
                              "/third/lib\n"
                              "include ld.so.conf\n");
  EXPECT_THAT(WithoutWaitingOn(fifo, [&] { return qarn::compat::ConfiguredFolders(dir.Dir() / "ld.so.conf"); }),
              ElementsAre("/a/lib", "/b/lib", "/first/lib", "/second/lib", "/third/lib"));
  EXPECT_THAT(qarn::compat::ConfiguredFolders(dir.Dir() / "missing.conf"), ElementsAre());
}

struct IncludeCase {
  const char* what;
  Files files;
  std::vector<std::string> folders;
  std::uint64_t opened;
};

// f0.conf includes f1.conf, and so on: each names its own folder first.
Files Chain(int length) {
  Files files;
  for (int i = 0; i < length; ++i) {
    files.emplace_back("f" + std::to_string(i) + ".conf",
                       "/f" + std::to_string(i) + "\ninclude f" + std::to_string(i + 1) + ".conf\n");
  }
  return files;
}

std::vector<IncludeCase> IncludeCases() {
  return {
      {"a file that includes itself six times on one line",
       {{"ld.so.conf", "/a\ninclude" + Repeated(6, " ld.so.conf") + "\n/b\n"}},
       {"/a", "/b"},
       7},
      {"two files that include each other six times",
       {{"ld.so.conf", "include" + Repeated(6, " b.conf") + "\n/a\n"},
        {"b.conf", "include" + Repeated(6, " ld.so.conf") + "\n/b\n"}},
       {"/b", "/a"},
       13},
      {"files that include every file of their folder",
       {{"ld.so.conf", "include conf.d/*.conf\n"},
        {"conf.d/x.conf", "include *.conf\n/x\n"},
        {"conf.d/y.conf", "include *.conf\n/y\n"},
        {"conf.d/z.conf", "include *.conf\n/z\n"}},
       {"/z", "/y", "/x"},
       13},
      {"a chain of twelve distinct files",
       Chain(12),
       {"/f0", "/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7", "/f8"},
       9},
  };
}

// An include loop ends when it meets a file read already, however often it
// is included; a chain of distinct files still ends eight includes deep.
TEST(LoaderConfiguration, ReadsEachFileOnceAndIncludesEightFilesDeep) {
  for (const IncludeCase& test : IncludeCases()) {
    SCOPED_TRACE(test.what);
    const TempRegistry dir;
    const Reading read = ReadCounting(WriteFiles(dir, test.files));
    EXPECT_THAT(read.folders, ElementsAreArray(test.folders));
    EXPECT_EQ(read.opened, test.opened);
  }
}

// A file of the largest size read, of distinct folders with some repeated,
// that includes itself: read once, each folder kept at its first place.
TEST(LoaderConfiguration, ReadsAFileOfTheLargestSizeOnceWithEachFolderAtItsFirstPlace) {
  const TempRegistry dir;
  std::string text = "include big.conf\n";
  std::vector<std::string> expected;
  for (int i = 0; text.size() < kMaxConfigurationFileBytes - 64; ++i) {
    if (i % 10 == 9) {
      text += expected[static_cast<std::size_t>(i) / 2] + "\n";
    } else {
      expected.push_back("/lib/f" + std::to_string(i));
      text += expected.back() + "\n";
    }
  }
  text += "#" + std::string(kMaxConfigurationFileBytes - text.size() - 2, '-') + "\n";
  ASSERT_EQ(text.size(), kMaxConfigurationFileBytes);
  TempRegistry::WriteFile(dir.Dir() / "big.conf", text);
  Reading read = ReadCounting(dir.Dir() / "big.conf");
  EXPECT_EQ(read.opened, 2U);
  EXPECT_TRUE(read.folders == expected) << read.folders.size() << " folders, " << expected.size() << " expected";

  TempRegistry::WriteFile(dir.Dir() / "big.conf", text + "/one/byte/too/many\n");
  read = ReadCounting(dir.Dir() / "big.conf");
  EXPECT_EQ(read.opened, 1U);
  EXPECT_THAT(read.folders, IsEmpty());
}

// Past a budget of one reading, the folders read so far are kept: one
// pattern that matches more files than may be opened,
TEST(LoaderConfiguration, StopsAtTheFilesItMayOpen) {
  const TempRegistry dir;
  Files files = {{"ld.so.conf", "include conf.d/*.conf\n"}};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kMaxConfigurationOpens + 44; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03zu", i);
    files.emplace_back("conf.d/" + std::string(name) + ".conf", "/" + std::string(name) + "\n");
    if (i + 1 < kMaxConfigurationOpens) {
      expected.push_back("/" + std::string(name));
    }
  }
  const Reading read = ReadCounting(WriteFiles(dir, files));
  EXPECT_EQ(read.opened, kMaxConfigurationOpens);
  EXPECT_THAT(read.folders, ElementsAreArray(expected));
}

// files of the largest size that together hold more than may be read (the
// first file's bytes leave too few for the last whole one),
TEST(LoaderConfiguration, StopsAtTheBytesItMayRead) {
  const TempRegistry dir;
  Files files = {{"ld.so.conf", "include big*.conf\n"}};
  std::vector<std::string> expected;
  const std::size_t count = kMaxConfigurationBytes / kMaxConfigurationFileBytes + 1;
  for (std::size_t i = 1; i <= count; ++i) {
    const std::string folder = "/big" + std::to_string(i);
    files.emplace_back("big" + std::to_string(i) + ".conf",
                       folder + "\n#" + std::string(kMaxConfigurationFileBytes - folder.size() - 3, '-') + "\n");
    if (i + 1 < count) {
      expected.push_back(folder);
    }
  }
  const Reading read = ReadCounting(WriteFiles(dir, files));
  EXPECT_EQ(read.opened, count + 1);
  EXPECT_THAT(read.folders, ElementsAreArray(expected));
}

// and patterns that each read a folder of 200 entries, more of them than
// the steps of one reading reach: the file included after them is not.
TEST(LoaderConfiguration, StopsAtThePatternStepsItMayTake) {
  const TempRegistry dir;
  Files files = {{"last.conf", "/last\n"}};
  for (int i = 0; i < 200; ++i) {
    files.emplace_back("many/" + std::to_string(i), "");
  }
  WriteFiles(dir, files);
  for (const auto& [patterns, folders] : {std::pair(kMaxPatternSteps / 1000, std::vector<std::string>{"/last"}),
                                          std::pair(kMaxPatternSteps / 200 + 1, std::vector<std::string>{})}) {
    SCOPED_TRACE(std::to_string(patterns) + " patterns");
    TempRegistry::WriteFile(dir.Dir() / "ld.so.conf",
                            "include" + Repeated(patterns, " many/*.none") + "\ninclude last.conf\n");
    const Reading read = ReadCounting(dir.Dir() / "ld.so.conf");
    EXPECT_THAT(read.folders, ElementsAreArray(folders));
    EXPECT_EQ(read.opened, 1 + folders.size());
  }
}

}  // namespace
