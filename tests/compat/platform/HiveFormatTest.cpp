/*
 * Tests the text hive format. It consists of a "QARN-REGISTRY 1" line, then K lines holding a
 * backslash-separated key path and V lines holding name, type and data separated by TABs. It ends
 * with an END line carrying the count of records between the header and END. Names and data are
 * percent-escaped, so any byte survives a round trip. Parsing refuses anything short of a whole,
 * well-formed hive.
 */
#include <gtest/gtest.h>

#include <string>

#include "compat/registry/HiveFormat.h"

namespace {

using qarn::compat::FormatHive;
using qarn::compat::ParseHive;
using qarn::compat::RegistryKey;
using qarn::compat::RegistryValue;

// Covers the characters that need escaping (TAB, LF, CR, percent, NUL, bytes above 0x7F), a key
// with no values, nested keys and a value on the root itself.
RegistryKey SampleTree() {
  RegistryKey root;
  RegistryKey& clsid = qarn::compat::CreateKey(root, {"SOFTWARE", "Classes", "CLSID", "{1234}"});
  clsid.values[""] = RegistryValue{1, "Sample Class"};
  clsid.values["Odd\tname\n%"] = RegistryValue{2, "%TEMP%\\dir\r\n"};
  clsid.values["Bytes"] = RegistryValue{3, std::string("\0\x01\xff\x7f", 4)};
  qarn::compat::CreateKey(clsid, {"Empty key"});
  qarn::compat::CreateKey(root, {"Software",
                                 "Gr\xc3\xbc\xc3\x9f"
                                 "e%20"});
  root.values["at root"] = RegistryValue{1, ""};
  return root;
}

TEST(HiveFormat, RoundTripsNamesAndDataWithEveryKindOfByte) {
  const RegistryKey tree = SampleTree();
  const std::string text = FormatHive(tree);
  const auto parsed = ParseHive(text);
  ASSERT_TRUE(parsed.has_value()) << text;
  EXPECT_EQ(*parsed, tree);
  EXPECT_EQ(FormatHive(*parsed), text);
  // Only LF ends a line and only TAB separates fields.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // Name "Odd\tname\n%" becomes Odd%09name%0A%25 and type 2 is written in decimal. A backslash in
  // data is left as is, while CR LF in data is escaped.
  EXPECT_NE(text.find("V\tOdd%09name%0A%25\t2\t%25TEMP%25\\dir%0D%0A\n"), std::string::npos) << text;
}

TEST(HiveFormat, EmptyHiveIsHeaderAndEnd) {
  EXPECT_EQ(FormatHive(RegistryKey()), "QARN-REGISTRY 1\nEND\t0\n");
  EXPECT_EQ(ParseHive("QARN-REGISTRY 1\nEND\t0\n"), RegistryKey());
}

TEST(HiveFormat, NamesMatchRegardlessOfCaseAndKeepTheirFirstSpelling) {
  // Four records, so END carries 4. Both K lines name the same key, and value "a" overwrites "A"
  // but keeps the first spelling.
  const auto parsed = ParseHive("QARN-REGISTRY 1\nK\tSoftware\nK\tSOFTWARE\\Ivi\nV\tA\t1\tx\nV\ta\t1\ty\nEND\t4\n");
  ASSERT_TRUE(parsed.has_value());
  ASSERT_EQ(parsed->subkeys.size(), 1u);
  EXPECT_EQ(parsed->subkeys.begin()->first, "Software");
  const RegistryKey* ivi = qarn::compat::FindKey(*parsed, {"software", "IVI"});
  ASSERT_NE(ivi, nullptr);
  ASSERT_EQ(ivi->values.size(), 1u);
  EXPECT_EQ(ivi->values.at("A").data, "y");
}

TEST(HiveFormat, RefusesTextThatIsNotAWholeHive) {
  const std::string whole = FormatHive(SampleTree());
  // "\\\\" is two backslashes, an empty path component. Backslash separates key names even when
  // written as %5C, so it is refused there.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"cut in the middle", whole.substr(0, whole.size() / 2)},
      {"cut before the last LF", whole.substr(0, whole.size() - 1)},
      {"newer version", "QARN-REGISTRY 2\nEND\t0\n"},
      {"other header", "REGEDIT4\nEND\t0\n"},
      {"CR LF lines", "QARN-REGISTRY 1\r\nEND\t0\r\n"},
      {"count too small", "QARN-REGISTRY 1\nK\tA\nEND\t0\n"},
      {"count not a number", "QARN-REGISTRY 1\nEND\t-0\n"},
      {"text after END", "QARN-REGISTRY 1\nEND\t0\nK\tA\n"},
      {"unknown record", "QARN-REGISTRY 1\nX\tA\nEND\t1\n"},
      {"empty key name", "QARN-REGISTRY 1\nK\tA\\\\B\nEND\t1\n"},
      {"escaped backslash in key name", "QARN-REGISTRY 1\nK\tA%5CB\nEND\t1\n"},
      {"key name too long", "QARN-REGISTRY 1\nK\t" + std::string(256, 'k') + "\nEND\t1\n"},
      {"bad escape", "QARN-REGISTRY 1\nV\tA\t1\t%G0\nEND\t1\n"},
      {"escape cut off", "QARN-REGISTRY 1\nV\tA\t1\tab%4\nEND\t1\n"},
      {"raw control byte",
       "QARN-REGISTRY 1\nV\tA\t1\ta\x01"
       "b\nEND\t1\n"},
      {"too few value fields", "QARN-REGISTRY 1\nV\tA\t1\nEND\t1\n"},
      {"too many value fields", "QARN-REGISTRY 1\nV\tA\t1\tx\ty\nEND\t1\n"},
      {"type out of range", "QARN-REGISTRY 1\nV\tA\t4294967296\tx\nEND\t1\n"},
      {"NUL inside a string value", "QARN-REGISTRY 1\nV\tA\t1\ta%00b\nEND\t1\n"},
  };
  for (const auto& test : cases) {
    EXPECT_FALSE(ParseHive(test.text).has_value()) << test.what;
  }
}

TEST(HiveFormat, RefusesKeysNestedTooDeep) {
  std::string path = "k";
  // Builds a path of exactly kMaxKeyDepth components, which is accepted; one more component is
  // refused.
  for (std::size_t depth = 1; depth < qarn::compat::kMaxKeyDepth; ++depth) {
    path += "\\k";
  }
  EXPECT_TRUE(ParseHive("QARN-REGISTRY 1\nK\t" + path + "\nEND\t1\n").has_value());
  EXPECT_FALSE(ParseHive("QARN-REGISTRY 1\nK\t" + path + "\\k\nEND\t1\n").has_value());
}

}  // namespace
