/*
 * Checks, with gtest, how trace values become text: each VARIANT type's value text and data type
 * name, XML escaping for attributes and processing instructions, trace file paths, module version
 * strings and stylesheet lookup. Value and Typed build VARIANTs from raw bytes for table-driven
 * checks, and each row runs under SCOPED_TRACE. The path and stylesheet tests derive from
 * TraceFolderTest. They run in a temporary current directory with a scratch registry and
 * IVI_STANDARD_ROOT_DIR unset, and any .xml file left there must pass xmllint at teardown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>

#include "compat/ivi/IviStandardRoot.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/registry/Registry.h"
#include "compat/text/SysString.h"
#include "framework/trace/TraceFilePath.h"
#include "framework/trace/TraceStylesheet.h"
#include "framework/trace/TraceTestSupport.h"
#include "framework/trace/TraceValueText.h"
#include "framework/trace/TraceXmlText.h"
#include "framework/version/ModuleVersion.h"

namespace {

using qarn::framework::EscapeXmlText;
using qarn::framework::GetTraceDataTypeName;
using qarn::framework::TraceValueText;
using qarn::framework::XmlQuoting;

// VariantInit clears the variant first; writing all 64 bits through ullVal then sets every byte of
// the union the narrower types read, so Value(type, 0) leaves no stale bytes.
VARIANT Value(VARTYPE type, uint64_t bits) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  value.ullVal = bits;
  return value;
}

// The bytes of held are copied as they are, not converted. Typed<float>(VT_R4, 0.1f) stores the
// float's bit pattern, and the rest of the union stays zero from Value(type, 0).
template <class T>
VARIANT Typed(VARTYPE type, T held) {
  VARIANT value = Value(type, 0);
  std::memcpy(&value.llVal, &held, sizeof held);
  return value;
}

// Some expectations are not the obvious ones. VT_UI4 holding all ones prints as "-1", VT_I1
// holding byte 0xF0 prints as "240", and any nonzero VT_BOOL prints as "true". 0.1f shows its
// single-precision error, and VT_DATE and VT_ERROR both fall to "(unknown)".
TEST(TraceValueText, EachVariantTypeHasItsTextAndName) {
  const struct {
    VARIANT value;
    const char* text;
    const char* name;
  } rows[] = {
      {Value(VT_EMPTY, 0), "(empty)", "(unknown)"},
      {Value(VT_NULL, 0), "(null)", "(unknown)"},
      {Typed<int16_t>(VT_I2, -3), "-3", "Int16"},
      {Typed<int32_t>(VT_I4, -2147483647 - 1), "-2147483648", "Int32"},
      {Typed<int32_t>(VT_INT, 42), "42", "Int32"},
      {Typed<uint32_t>(VT_UI4, 0xFFFFFFFFu), "-1", "UInt32"},
      {Typed<uint8_t>(VT_I1, 0xF0), "240", "Char"},
      {Typed<uint8_t>(VT_UI1, 200), "200", "Byte"},
      {Typed<uint16_t>(VT_UI2, 65535), "65535", "UInt16"},
      {Typed<float>(VT_R4, 0.1f), "0.100000001490116", "Single"},
      {Typed<double>(VT_R8, 0.1), "0.1", "Double"},
      {Typed<double>(VT_R8, 1e21), "1e+21", "Double"},
      {Typed<double>(VT_R8, -2.5e-7), "-2.5e-07", "Double"},
      {Typed<VARIANT_BOOL>(VT_BOOL, VARIANT_TRUE), "true", "Boolean"},
      {Typed<VARIANT_BOOL>(VT_BOOL, 0), "false", "Boolean"},
      {Typed<VARIANT_BOOL>(VT_BOOL, 1), "true", "Boolean"},
      {Value(VT_DISPATCH, 0), "(interface)", "IDispatch"},
      {Value(VT_UNKNOWN, 0), "(interface)", "IUnknown"},
      {Value(VT_VARIANT, 0), "(variant)", "VARIANT"},
      {Typed<int64_t>(VT_I8, -5), "-5", "Int64"},
      {Typed<uint64_t>(VT_UI8, 5), "5", "UInt64"},
      {Value(VT_DATE, 0), "(unknown)", "(unknown)"},
      {Value(VT_ERROR, 0), "(unknown)", "(unknown)"},
  };
  // Several rows share a type name (Int32, Double, Boolean, "(unknown)"), so a failure message
  // identifies the type but not always the exact row.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TraceValueText(row.value), row.text);
    EXPECT_EQ(GetTraceDataTypeName(row.value.vt, false), row.name);
  }
  // The array flag appends "[]" only to known types, and VT_BYREF does not change the name.
  EXPECT_EQ(GetTraceDataTypeName(VT_R8, true), "Double[]");
  EXPECT_EQ(GetTraceDataTypeName(VT_R8 | VT_BYREF, false), "Double");
  EXPECT_EQ(GetTraceDataTypeName(VT_EMPTY, true), "(unknown)");
}

// The value is read through the pointer at each call, so changing number after building the
// variant changes the text from "7" to "-9". The BSTR comes back as UTF-8, with é as bytes C3 A9.
TEST(TraceValueText, ByReferenceValuesAreReadThroughTheirReference) {
  int32_t number = 7;
  BSTR text = SysAllocString(u"h\u00e9");
  BSTR none = nullptr;
  VARIANT reference = Value(VT_I4 | VT_BYREF, 0);
  reference.plVal = &number;
  EXPECT_EQ(TraceValueText(reference), "7");
  number = -9;
  EXPECT_EQ(TraceValueText(reference), "-9");
  reference.vt = VT_BSTR | VT_BYREF;
  reference.pbstrVal = &text;
  EXPECT_EQ(TraceValueText(reference), "h\xC3\xA9");
  // A reference to a null BSTR gives empty text, while a null reference pointer itself gives
  // "(null)".
  reference.pbstrVal = &none;
  EXPECT_EQ(TraceValueText(reference), "");
  reference.byref = nullptr;
  EXPECT_EQ(TraceValueText(reference), "(null)");
  SysFreeString(text);
}

// Attribute mode escapes the quote, ampersand and '<' but leaves '>' and the apostrophe.
// Instruction mode also escapes '>', so "?>" cannot end the instruction. Tab, CR and LF stay;
// other control characters and U+FFFE and U+FFFF become '?', while U+FFFD is kept.
TEST(TraceXmlText, AttributeValuesStayWellFormed) {
  const struct {
    const char* text;
    const char* attribute;
    const char* instruction;
  } rows[] = {
      {"a\"b&c<d>e'f", "a&quot;b&amp;c&lt;d>e'f", "a&quot;b&amp;c&lt;d&gt;e'f"},
      {"x?>y", "x?>y", "x?&gt;y"},
      {"tab\tcr\rlf\n", "tab\tcr\rlf\n", "tab\tcr\rlf\n"},
      {"bell\a nul\x01 esc\x1b", "bell? nul? esc?", "bell? nul? esc?"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "??\xEF\xBF\xBD", "??\xEF\xBF\xBD"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(EscapeXmlText(row.text), row.attribute);
    EXPECT_EQ(EscapeXmlText(row.text, XmlQuoting::Instruction), row.instruction);
  }
  // The explicit length passes the embedded NUL through, and it is replaced like the other control
  // characters.
  EXPECT_EQ(EscapeXmlText(std::string_view("a\0b", 3)), "a?b");
}

class TraceFilePath : public qarn::test::TraceFolderTest {};

// The ".xml" test ignores case, and any other extension gets ".xml" appended. Relative names
// resolve against the temporary current directory, while absolute paths are kept as they are.
TEST_F(TraceFilePath, NamesGetXmlUnlessTheyHaveIt) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    const char* traceName;
    std::string path;
  } rows[] = {
      {"run", cwd + "/run.xml"},
      {"run.XML", cwd + "/run.XML"},
      {"run.Xml", cwd + "/run.Xml"},
      {"run.txt", cwd + "/run.txt.xml"},
      {"logs.d/run", cwd + "/logs.d/run.xml"},
      {"/var/tmp/abs", "/var/tmp/abs.xml"},
      {"/var/tmp/abs.xml", "/var/tmp/abs.xml"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.traceName);
    EXPECT_EQ(qarn::framework::TraceFilePath(row.traceName, "QARNFgen", 0), row.path);
  }
}

// The stamp is built from the same now that is passed in, so the expected name cannot drift from
// the clock between the two calls.
TEST_F(TraceFilePath, AnEmptyNameIsTheSessionAndTheStartTime) {
  const int64_t now = std::time(nullptr);
  std::tm local{};
  const std::time_t time = now;
  ::localtime_r(&time, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  EXPECT_EQ(qarn::framework::TraceFilePath("", "QARNFgen", now),
            std::filesystem::current_path().string() + "/QARNFgen_" + stamp + ".xml");
  // Each '9' matches exactly one digit, so this checks that every date and time field is
  // zero-padded to a fixed width.
  EXPECT_TRUE(
      qarn::test::HasShape(std::filesystem::path(qarn::framework::TraceFilePath("", "S", now)).filename().string(),
                           "S_9999-99-99_99-99-99.xml"));
}

TEST(ModuleVersion, CompanyNameOfTheFirstTranslation) {
  EXPECT_EQ(qarn::framework::ModuleVersionString("CompanyName"), "Kelvane Instruments Corporation");
  // The raw query names the translation explicitly and must return the same string that
  // ModuleVersionString finds in the first translation.
  EXPECT_EQ(qarn::framework::QueryModuleVersionValue("\\StringFileInfo\\040904b0\\CompanyName"),
            "Kelvane Instruments Corporation");
  EXPECT_EQ(qarn::framework::ModuleVersionString("NoSuchString"), std::nullopt);
  EXPECT_EQ(qarn::framework::ModuleFileVersion()[1], 13);
}

class TraceStylesheet : public qarn::test::TraceFolderTest {
 protected:
  // Creates any missing folders under <cwd>/ivi/Components/<company> and writes a placeholder
  // stylesheet there, returning its full path.
  std::filesystem::path MakeStylesheet(const std::string& company, const std::string& name) {
    const auto folder = cwd_.Dir() / "ivi" / "Components" / company;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << "<xsl/>";
    return folder / name;
  }
};

TEST_F(TraceStylesheet, FoundUnderTheRootAndTheVendor) {
  const auto root = (cwd_.Dir() / "ivi").string();
  const qarn::test::ScopedEnv rootDir("IVI_STANDARD_ROOT_DIR", root.c_str());
  // Without the vendor's folder the fallback folder is used, even when it is missing too.
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet(""), root + "/Components/Corvel Toolworks/trace.xslt");
  const auto stylesheet = MakeStylesheet("Kelvane Instruments Corporation", "trace.xslt");
  // Once the vendor's trace.xslt exists, an empty name resolves to that file instead.
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet(""), stylesheet.string());
  // A bare name gets ".xslt" added; an existing ".XSL" extension is matched without regard to case
  // and kept.
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet("mine"),
            root + "/Components/Kelvane Instruments Corporation/mine.xslt");
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet("mine.XSL"),
            root + "/Components/Kelvane Instruments Corporation/mine.XSL");
  // A name containing a slash is returned unchanged, not placed under the root.
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet("some/where"), "some/where");
  // The href is the path prefixed with "file:" and two backslashes, and the instruction ends with
  // CRLF. A stylesheet file that does not exist yields an empty instruction.
  EXPECT_EQ(qarn::framework::StylesheetInstruction(stylesheet.string()),
            "<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" + stylesheet.string() + "\"?>\r\n");
  EXPECT_EQ(qarn::framework::StylesheetInstruction(root + "/missing.xslt"), "");
}

TEST_F(TraceStylesheet, TheRegistryNamesTheRootWhenTheEnvironmentDoesNot) {
  const auto root = (cwd_.Dir() / "ivi").string();
  // With the environment variable unset by the fixture, the root must come from this REG_EXPAND_SZ
  // value written into the scratch registry.
  ASSERT_EQ(qarn::test::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", "IviStandardRootDir", root, REG_EXPAND_SZ),
            ERROR_SUCCESS);
  const auto stylesheet = MakeStylesheet("Corvel Toolworks", "trace.xslt");
  EXPECT_EQ(qarn::compat::IviStandardRootDir(), root);
  EXPECT_EQ(qarn::framework::ResolveTraceStylesheet(""), stylesheet.string());
}

}  // namespace
