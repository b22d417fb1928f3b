// qarn-idlgen reads only a regular file, names the file the user edits,
// and writes nothing unless the whole description is sound.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "GeneratorFixture.h"
#include "compat/typelib/TypeLibFormat.h"

namespace qarn::test {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file below a folder: its content, modification time and inode.
using Snapshot = std::map<std::string, std::tuple<std::string, long long, ino_t>>;

Snapshot Take(const fs::path& folder) {
  Snapshot files;
  if (!fs::exists(folder)) {
    return files;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0);
    if (!S_ISDIR(info.st_mode)) {
      const long long modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
      // A FIFO is never opened: that would wait for a writer.
      const std::string content = S_ISREG(info.st_mode) ? Content(entry.path()) : "(no regular file)";
      files[fs::relative(entry.path(), folder).string()] = {content, modified, info.st_ino};
    }
  }
  return files;
}

std::size_t Temporaries(const Snapshot& files) {
  std::size_t count = 0;
  for (const auto& [name, file] : files) {
    count += name.ends_with(".tmp") ? 1 : 0;
  }
  return count;
}

// Descriptions the tool refuses for their content, each of a different check.
std::string Refused(int which) {
  std::string text = ReadDescription();
  const std::string changes[][2] = {
      {"lcid=0x409 syskind=win64", "lcid=0x409 syskind=win32"},
      {"\nexpect members=", "\nexpect members=1"},
      {MembersSetting(text, "IQARNFgen") + " dispid=", "members=4294967309 dispid="},
  };
  Replace(text, changes[which][0], changes[which][1]);
  return text;
}

TEST_F(Generator, NamesTheFileTheUserEdits) {
  std::string text = ReadDescription();
  const int line = Replace(text, "lcid=0x409 syskind=win64", "lcid=0x409 syskind=win32");
  const GeneratorRun run = Generate(text, "--source /home/user/qarnfgen/res/interfaces/QARNFgen.idl");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.output, "/home/user/qarnfgen/res/interfaces/QARNFgen.idl:" + std::to_string(line) +
                            ": error: only syskind=win64 is written\n");
}

// The build's copy of the description differs from the source only where
// it filled in a value, so the lines the tool names are the source's.
TEST_F(Generator, TheBuildsCopyKeepsTheSourcesLines) {
  std::istringstream source(Content(QARN_IDL_SOURCE));
  std::istringstream copy(ReadDescription());
  std::string mine;
  std::string built;
  int line = 0;
  while (std::getline(source, mine)) {
    ++line;
    ASSERT_TRUE(std::getline(copy, built)) << "line " << line;
    if (mine.find('@') == std::string::npos) {
      EXPECT_EQ(built, mine) << "line " << line;
    }
  }
  EXPECT_FALSE(std::getline(copy, built)) << "the copy has more lines";
}

constexpr std::uintmax_t kBound = compat::typelib::kMaxFileBytes;
const std::string kTooLarge = ": error: larger than " + std::to_string(kBound >> 20) + " MiB";

// A file of `size` bytes that starts a comment; the rest is a hole.
void Sparse(const fs::path& path, std::uintmax_t size) {
  std::ofstream{path} << "#";
  fs::resize_file(path, size);
}

// What is no description is refused at once, before anything is written.
TEST_F(Generator, RefusesWhatIsNoDescription) {
  struct NoDescription {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string message;  // after the file's name
  };
  const NoDescription cases[] = {
      {"missing", [](const fs::path&) {}, ": error: cannot read"},
      {"folder", [](const fs::path& path) { fs::create_directory(path); }, ": error: cannot read"},
      {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, ": error: cannot read"},
      {"empty", [](const fs::path& path) { std::ofstream{path}; }, ":1: error: the description is empty"},
      {"blank", [](const fs::path& path) { std::ofstream{path} << "\n  \n\t\n"; },
       ":1: error: the description is empty"},
      // Sparse files: refused before anything is read or allocated.
      {"over-the-bound", [](const fs::path& path) { Sparse(path, kBound + 1); }, kTooLarge},
      {"64GiB", [](const fs::path& path) { Sparse(path, std::uintmax_t{64} << 30); }, kTooLarge},
      // Read and parsed: one comment line up to the bound.
      {"at-the-bound", [](const fs::path& path) { Sparse(path, kBound); }, ":1: error: no 'library' statement"},
  };
  for (const NoDescription& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / c.what;
    c.make(path);
    const GeneratorRun run = Run(path.string() + " " + Out().string());
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.output, path.string() + c.message + "\n");
    EXPECT_FALSE(fs::exists(Out()));
  }
}

// Any failure, running out of memory included, ends in a message and status
// 1: here the description's read, under an address-space limit below its size.
TEST_F(Generator, EndsEveryFailureWithAMessage) {
  constexpr std::uintmax_t kLimit = std::uintmax_t{16} << 20;  // the tool starts in less than half
  static_assert(kLimit * 3 <= kBound);
  const fs::path path = dir_ / "large.idl";
  Sparse(path, kLimit * 3);
  const GeneratorRun run =
      Run(path.string() + " " + Out().string(), "ulimit -v " + std::to_string(kLimit >> 10) + " && ");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_EQ(run.output, "qarn-idlgen: std::bad_alloc\n");
  EXPECT_FALSE(fs::exists(Out()));
}

TEST_F(Generator, ARefusedDescriptionWritesNothing) {
  fs::create_directory(Out());
  for (int which = 0; which < 3; ++which) {
    EXPECT_NE(Generate(Refused(which)).status, 0) << which;
    EXPECT_TRUE(fs::is_empty(Out())) << which;
  }
  ASSERT_EQ(Generate(ReadDescription()).status, 0);
  const Snapshot before = Take(Out());
  EXPECT_EQ(before.size(), 21u);
  for (int which = 0; which < 3; ++which) {
    EXPECT_NE(Generate(Refused(which)).status, 0) << which;
    EXPECT_EQ(Take(Out()), before) << which;
  }
}

// Only a file whose content changes is replaced, so that what depends on
// the others does not rebuild.
TEST_F(Generator, LeavesAnUnchangedFileAlone) {
  ASSERT_EQ(Generate(ReadDescription()).status, 0);
  const Snapshot before = Take(Out());
  ASSERT_EQ(Generate(ReadDescription()).status, 0);
  EXPECT_EQ(Take(Out()), before);
}

// A FIFO where an output or its temporary goes is never waited on; the
// output becomes the file it should be and no temporary stays.
TEST_F(Generator, ReplacesWhatIsNoRegularFileAtAnOutput) {
  ASSERT_EQ(Generate(ReadDescription()).status, 0);
  const Snapshot made = Take(Out());
  const fs::path doc = Out() / "docs" / "Attributes.md";
  fs::remove(doc);
  ASSERT_EQ(::mkfifo(doc.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((Out() / "ivic" / "StatusTable.cpp.tmp").c_str(), 0600), 0);
  std::ofstream(Out() / "ivic" / "QarnFgen.h.tmp") << "left by a run that was killed";

  const GeneratorRun run = Generate(ReadDescription());
  EXPECT_EQ(run.status, 0) << run.output;
  const Snapshot now = Take(Out());
  EXPECT_EQ(Temporaries(now), 0u);
  EXPECT_EQ(now.size(), made.size());
  EXPECT_EQ(Content(doc), std::get<0>(made.at("docs/Attributes.md")));
}

}  // namespace
}  // namespace qarn::test
