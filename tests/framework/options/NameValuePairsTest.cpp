// The pair scanner against a plain search for what the regular expression
// {[^,=]+=[^,=]+} matches, and the pair table built from it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/options/NameValuePairs.h"

namespace qarn::test {

using namespace framework;
namespace {

// What the regular expression matches, each search starting where the
// previous match ended, found the way a backtracking matcher finds it: the
// leftmost start, the longest name that is followed by "=" and a value
// character, then the longest value.
std::vector<std::string> RegexMatches(const std::string& text) {
  // True for an index inside the text whose character is neither ',' nor '='; past the end it is
  // false, which also stops the value loop below.
  const auto plain = [&](std::size_t i) { return i < text.size() && text[i] != ',' && text[i] != '='; };
  std::vector<std::string> found;
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool matched = false;
    for (std::size_t start = pos; start < text.size() && !matched; ++start) {
      // Name ends are tried from the end of the text down, so for each start the first hit is the
      // longest name, while the outer loop moves the start one step at a time.
      for (std::size_t nameEnd = text.size(); nameEnd > start && !matched; --nameEnd) {
        bool namePlain = true;
        for (std::size_t i = start; i < nameEnd; ++i) namePlain = namePlain && plain(i);
        // Skips a candidate unless the name is all plain characters and is followed by '=' and one
        // plain value character; in "a=,b=c" start 0 fails at the ',' and the first match is
        // "b=c".
        if (!namePlain || nameEnd >= text.size() || text[nameEnd] != '=' || !plain(nameEnd + 1)) continue;
        std::size_t valueEnd = nameEnd + 1;
        while (plain(valueEnd)) ++valueEnd;
        found.push_back(text.substr(start, valueEnd - start));
        // The next search begins after the value, so matches never overlap: "a=b=c" gives only
        // "a=b", because "=c" has no name.
        pos = valueEnd;
        matched = true;
      }
    }
    if (!matched) break;
  }
  return found;
}

// Cuts each scanner match out of the text and checks that its name and value joined by '=' rebuild
// that cut exactly, so name and value are untrimmed views of the match.
std::vector<std::string> ScannedMatches(const std::string& text) {
  std::vector<std::string> found;
  for (const PairMatch& match : ScanNameValuePairs(text)) {
    found.push_back(text.substr(match.begin, match.end - match.begin));
    EXPECT_EQ(std::string(match.name) + "=" + std::string(match.value), found.back());
  }
  return found;
}

TEST(NameValuePairScanner, MatchesExactlyWhatTheExpressionMatches) {
  std::mt19937 random(20261214);
  const std::string alphabet = "ab ,=\t";
  for (int round = 0; round < 20000; ++round) {
    // Texts of 0 to 13 characters drawn from letters, blanks, tabs, ',' and '='; the fixed seed
    // makes a failure repeatable, and the message prints the failing text.
    std::string text(random() % 14, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ASSERT_EQ(ScannedMatches(text), RegexMatches(text)) << "text: '" << text << "'";
  }
}

TEST(NameValuePairScanner, LongTextIsScannedWithoutRecursion) {
  std::string text;
  // 200000 pairs "nameK=v," with K from 0 to 6, then a megabyte of 'x' that holds no pair; each
  // pair is found, while the table keeps one entry per distinct name, seven in all.
  for (int i = 0; i < 200000; ++i) text += "name" + std::to_string(i % 7) + "=v,";
  text += std::string(1 << 20, 'x');
  const std::vector<PairMatch> matches = ScanNameValuePairs(text);
  EXPECT_EQ(matches.size(), 200000u);
  EXPECT_EQ(SplitNameValuePairs(text).size(), 7u);
}

struct SplitCase {
  std::string label;
  std::string text;
  PairTable pairs;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.label; }

class PairTableCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PairTableCases, SplitsTrimsAndKeepsTextOrder) {
  EXPECT_EQ(SplitNameValuePairs(GetParam().text), GetParam().pairs);
}

// Names and values are trimmed only at their ends, and a name of blanks becomes an empty name. A
// repeated name keeps its first place but takes the last value, and letter case makes names
// distinct. A value ends at the next '=', so "Slots=(1=mq5400_7108)" gives "(1".
INSTANTIATE_TEST_SUITE_P(
    Texts, PairTableCases,
    ::testing::Values(SplitCase{"Empty", "", {}},
                      SplitCase{"TrimsBothEnds",
                                " Simulate = VI_TRUE , RANGECHECK=false",
                                {{"Simulate", "VI_TRUE"}, {"RANGECHECK", "false"}}},
                      SplitCase{"BlanksInsideStay", "Trace Name = a b", {{"Trace Name", "a b"}}},
                      SplitCase{"SkipsTextWithoutPair", "garbage, x,=y, a=b=c, d=", {{"a", "b"}}},
                      SplitCase{"BlankNameIsAPair", "x, =y", {{"", "y"}}},
                      SplitCase{"RepeatedNameKeepsFirstPlace", "b=1, a=2, b=3", {{"b", "3"}, {"a", "2"}}},
                      SplitCase{"NamesDifferingInCaseAreTwo",
                                "Simulate=true, simulate=false",
                                {{"Simulate", "true"}, {"simulate", "false"}}},
                      SplitCase{
                          "BlankValueIsKeptEmpty", "simulate= ,cache=true", {{"simulate", ""}, {"cache", "true"}}},
                      SplitCase{"SlotListSplitsAtItsEquals", "Slots=(1=mq5400_7108)", {{"Slots", "(1"}}}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace qarn::test
