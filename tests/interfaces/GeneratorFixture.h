#pragma once
// Runs qarn-idlgen over a description written into a temporary folder of the
// test's own, with the output folder beside it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>

namespace qarn::test {

// The build's description, as the build hands it to the generator.
inline std::string ReadDescription() {
  std::ifstream in(QARN_IDL_FILE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline int LineOf(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line of the first statement that starts with `start`.
inline int StatementLine(const std::string& text, const std::string& start) {
  const std::size_t at = text.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  return LineOf(text, at + 1);
}

// Replaces the first occurrence of `from` and returns the line it was on; a
// text the description lacks is named as a failure and nothing is replaced.
inline int Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the description has no '" << from << "'";
  if (at == std::string::npos) {
    return 0;
  }
  const int line = LineOf(text, at);
  text.replace(at, from.size(), to);
  return line;
}

// The number after `key` on the line that starts at `at`.
inline int NumberAfter(const std::string& text, std::size_t at, const std::string& key) {
  const std::size_t end = text.find('\n', at + 1);
  const std::size_t found = text.find(key, at);
  EXPECT_LT(found, end) << key;
  return found < end ? std::atoi(text.c_str() + found + key.size()) : 0;
}

// The members= that an interface states, so that the description can grow.
inline int MembersOf(const std::string& text, const std::string& iface) {
  const std::size_t at = text.find("\ninterface " + iface + " ");
  EXPECT_NE(at, std::string::npos) << iface;
  return at == std::string::npos ? 0 : NumberAfter(text, at, "members=");
}

// "members=N" as the interface states it.
inline std::string MembersSetting(const std::string& text, const std::string& iface) {
  return "members=" + std::to_string(MembersOf(text, iface));
}

struct GeneratorRun {
  int status;
  std::string output;
};

class Generator : public ::testing::Test {
 protected:
  // A change of the description and the fault the tool must name.
  struct Case {
    std::string from;
    std::string to;
    std::string message;
  };

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qarn-idlgen-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path File() const { return dir_ / "QARNFgen.idl"; }
  std::filesystem::path Out() const { return dir_ / "out"; }

  // The tool on `arguments`, stopped should it ever hang; `shell` goes
  // before it (e.g. a ulimit).
  static GeneratorRun Run(const std::string& arguments, const std::string& shell = "") {
    const std::string command = shell + "timeout 60 " + std::string(QARN_IDLGEN) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      output += buffer;
    }
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    return {status, output};
  }

  GeneratorRun Generate(const std::string& text, const std::string& options = "") {
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    return Run(options + " " + File().string() + " " + Out().string());
  }

  static std::string At(int line) { return "QARNFgen.idl:" + std::to_string(line) + ": error: "; }

  // The tool fails and names the line and the fault.
  void ExpectRefused(const std::string& text, int line, const std::string& message) {
    const GeneratorRun run = Generate(text);
    EXPECT_NE(run.status, 0) << message;
    EXPECT_NE(run.output.find(At(line) + message), std::string::npos) << run.output;
  }

  // docs/Attributes.md as the tool makes it from the description.
  std::string Reference() {
    const GeneratorRun run = Generate(ReadDescription());
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(Out() / "docs" / "Attributes.md");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Each change refused at the line it changes.
  void ExpectRefusedWhereChanged(std::span<const Case> cases) {
    for (const Case& c : cases) {
      std::string text = ReadDescription();
      ExpectRefused(text, Replace(text, c.from, c.to), c.message);
    }
  }

  // Each change refused at the expectations' line.
  void ExpectRefusedAtExpectations(std::span<const Case> cases) {
    for (const Case& c : cases) {
      std::string text = ReadDescription();
      Replace(text, c.from, c.to);
      ExpectRefused(text, StatementLine(text, "expect members="), c.message);
    }
  }

  std::filesystem::path dir_;
};

}  // namespace qarn::test
