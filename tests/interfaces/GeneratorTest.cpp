// qarn-idlgen refuses a faulty description and names the line at fault.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "GeneratorFixture.h"

namespace qarn::test {
namespace {

// The unchanged description generates, and each listed output exists under Out(); only existence
// is checked here, not content.
TEST_F(Generator, TheDescriptionGenerates) {
  const GeneratorRun run = Generate(ReadDescription());
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* file :
       {"interfaces/QARNFgenShims.h", "comface/OperationDispatch.h", "driver/QARNFgenOverrides.cpp",
        "driver/QARNFgenInherentRows.h", "driver/QARNFgenInstrumentRows.h", "ivic/QarnFgen.h",
        "ivic/QarnFgenExports.cpp", "ivic/AttributeTable.cpp", "ivic/StatusTable.cpp", "docs/Attributes.md"}) {
    EXPECT_TRUE(std::filesystem::exists(Out() / file)) << file;
  }
}

TEST_F(Generator, RefusesADuplicateId) {
  std::string text = ReadDescription();
  // IQARNFgenEvent gets an id the test expects to clash with one already in the description, and
  // the clash is named at the changed line, which Replace returns.
  const int line = Replace(text, "interface IQARNFgenEvent {E662D56B-E747-4ECF-A3F2-13F7DA959240}",
                           "interface IQARNFgenEvent {7533AE71-113F-40E4-91AC-BE18A1FC0414}");
  ExpectRefused(text, line, "duplicate id");
}

TEST_F(Generator, RefusesADuplicateMemberName) {
  std::string text = ReadDescription();
  // Renaming the ActualRange getter gives its interface a second Value getter, which the tool
  // names by its joined form get_Value.
  const int line = Replace(text, "  get ActualRange(", "  get Value(");
  ExpectRefused(text, line, "duplicate member name 'get_Value'");
}

TEST_F(Generator, RefusesAWrongMemberCount) {
  std::string text = ReadDescription();
  // No leading newline is searched for here, so at points at the interface line itself and
  // LineOf(text, at) names that line.
  const std::size_t at = text.find("interface IQARNFgenOutput ");
  const int count = NumberAfter(text, at, "members=");
  const std::string stated = "members=" + std::to_string(count);
  // The stated count is searched from at, so an equal members= earlier in the text is left alone;
  // with a stated 12 the line becomes members=13 and the message reads 'has 12 members, not 13'.
  text.replace(text.find(stated, at), stated.size(), "members=" + std::to_string(count + 1));
  ExpectRefused(text, LineOf(text, at),
                "IQARNFgenOutput has " + std::to_string(count) + " members, not " + std::to_string(count + 1));
}

// The counts come from the description itself, so that it can grow.
TEST_F(Generator, RefusesCountsOtherThanExpected) {
  const std::string text = ReadDescription();
  const std::size_t at = text.find("\nexpect ");
  // Every expected count is read from the expect line of the unchanged text, before any case is
  // applied.
  const auto expected = [&](const char* key) { return NumberAfter(text, at, key); };
  const auto has = [](const char* what, int have, int want) {
    return std::string(what) + ": the description has " + std::to_string(have) + ", expected " + std::to_string(want);
  };
  // "key=N" with N the expected count plus `by`.
  const auto setting = [&](const char* key, int by) { return std::string(key) + std::to_string(expected(key) + by); };
  const int members = expected("members=");
  const int exempt = expected("exempt=");
  const int plain = expected("plain=");
  const int functions = expected("cfunctions=");
  const int attributes = expected("attributes=");
  const int statuses = expected("statuses=");
  // Each case makes the description and the expect line disagree by one, either by changing the
  // expected number or by changing what is counted: dropping noinit takes a member out of the
  // exempt ones, adding op takes one out of the plain forwarders, and dropping a c= or attr=
  // removes a C function or an attribute; each message gives the counted number first.
  const Case cases[] = {
      {setting("members=", 0), setting("members=", 1), has("members", members, members + 1)},
      {"get Identifier(retval BSTR* Val) noinit", "get Identifier(retval BSTR* Val)",
       has("members without the initialised check", exempt - 1, exempt)},
      {"method SendSoftwareTrigger() c=SendSoftwareTrigger \"Sends a software trigger.\"",
       "method SendSoftwareTrigger() op c=SendSoftwareTrigger \"Sends a software trigger.\"",
       has("plain forwarders", plain - 1, plain)},
      {setting("cfunctions=", 0), setting("cfunctions=", 1), has("C functions", functions, functions + 1)},
      {" c=ClearArbMemory ", " ", has("C functions", functions - 1, functions)},
      {setting("attributes=", 0), setting("attributes=", -1), has("attributes", attributes, attributes - 1)},
      {" attr=MARKER_ENABLED=1150091 ", " ", has("attributes", attributes - 1, attributes)},
      {setting("statuses=", 0), setting("statuses=", 1), has("statuses", statuses, statuses + 1)},
  };
  // Every case is refused at the expect line, found anew in each changed text.
  ExpectRefusedAtExpectations(cases);
}

TEST_F(Generator, RefusesAForwarderWhoseTwinDiffers) {
  std::string text = ReadDescription();
  // The forwarder's Count getter takes double where its twin IQARNFgenOutput::get_Count takes
  // long, and the mismatch is named at the forwarder's line.
  const int line =
      Replace(text, "  get Count(retval long* Val) attr=CHANNEL_COUNT=1050203 \"Number of output channels.\"",
              "  get Count(retval double* Val) attr=CHANNEL_COUNT=1050203 \"Number of output channels.\"");
  ExpectRefused(text, line, "parameter differs from IQARNFgenOutput::get_Count");
}

TEST_F(Generator, RefusesMalformedStatements) {
  // Each case breaks one statement. The first two share their from text, so both change the same
  // first matching getter; the default case keeps the newline so longer names such as
  // IQARNFgenOutput are not matched; the unterminated case drops only the closing quote.
  const Case cases[] = {
      {"  get Count(retval long* Val) attr=CONFIGURATION_COUNT",
       "  get Count(retval long2* Val) attr=CONFIGURATION_COUNT", "unknown type 'long2'"},
      {"  get Count(retval long* Val) attr=CONFIGURATION_COUNT", "  get Count(in long* Val) attr=CONFIGURATION_COUNT",
       "wrong number of '*'"},
      {"  put Width(in double) \"Sets the width of the marker pulse.\"",
       "  put Width(in double Width) \"Sets the width of the marker pulse.\"", "a put's value has no name"},
      {"  method DeleteAll() c=DeleteAllConfigurations \"Deletes every stored configuration.\"",
       "  method DeleteAll() c=DeleteAllConfigurations \"Deletes every stored configuration.", "unterminated text"},
      {"  default IQARNFgen\n", "  default IQARNFgenX\n", "unknown interface 'IQARNFgenX'"},
      {"c=GetDacRaw \"", "c=GetDacRaw cdoc=\"Raw.\" \"", "sessionless and cdoc= belong to an attr="},
      {"status 0xBFFA0065 hr=0x80047065", "status 0xBFFA0065 hx=0x80047065", "unknown status setting 'hx'"},
  };
  ExpectRefusedWhereChanged(cases);
}

// The C face: each fault names the line it is on.
TEST_F(Generator, RefusesAFaultyCFace) {
  // Each case breaks one C-face rule: a calls= naming no member, an attribute id or name, C
  // function or status already in use, a setting on the wrong kind of member, a bracket left open,
  // or an unknown section; each is named at the changed line.
  const Case cases[] = {
      {"calls=IIviDriverUtility.SelfTest", "calls=IIviDriverUtility.SelfTests",
       "QarnFgen_self_test names no member IIviDriverUtility.SelfTests"},
      {"calls=IIviComponentIdentity.get_Revision,", "calls=IIviComponentIdentity.Revision,",
       "QarnFgen_revision_query names no member IIviComponentIdentity.Revision"},
      {"attr=SIMULATE=1050005", "attr=SIMULATE=1050004", "duplicate attribute id 1050004"},
      {"attr=OUTPUT_MODE_EX=1150075", "attr=OUTPUT_MODE=1150075", "duplicate attribute 'OUTPUT_MODE'"},
      {"c=GetActualRange", "c=GetOutputValue", "duplicate C function 'GetOutputValue'"},
      {"status 0xBFFA0065 hr=0x80047065", "status 0xBFFA0064 hr=0x80047065", "duplicate status"},
      {"c=SetOutputImpedance", "c=SetOutputImpedance attr=IMPEDANCE_EX=1150099", "attr= belongs on a getter"},
      {"get Output(retval IQARNFgenOutput** Val) noinit", "get Output(retval IQARNFgenOutput** Val) noinit c=GetOutput",
       "an interface getter has no C function"},
      {"method SendSoftwareTrigger() c=SendSoftwareTriggerEx", "method SendSoftwareTrigger() creserved",
       "creserved, cout= and clength= shape the member's c= function"},
      {"ViChar TestMessage[]", "ViChar TestMessage[", "expected ']'"},
      {"section=inherent calls=IIviDriverUtility.ErrorQuery", "section=utility calls=IIviDriverUtility.ErrorQuery",
       "unknown C section 'utility'"},
  };
  ExpectRefusedWhereChanged(cases);
}

// A member whose interface names no implementation group has no row by the
// rule: it is marked handrow or the description is refused.
TEST_F(Generator, RefusesAnOperationWithoutARow) {
  std::string text = ReadDescription();
  // Dropping group=Marker leaves the marker interface with no implementation group. The second
  // Replace changes nothing, its from and to being equal, and serves only to find the line of the
  // getter that now has no row.
  Replace(text, " group=Marker ", " ");
  const int line = Replace(text, "  get Enabled(retval VARIANT_BOOL* Val) attr=MARKER_ENABLED",
                           "  get Enabled(retval VARIANT_BOOL* Val) attr=MARKER_ENABLED");
  ExpectRefused(text, line,
                "IQARNFgenMarker_get_Enabled has no driver row: its interface names no group= and it is not handrow");
  std::string marked = ReadDescription();
  // The reverse case: handrow on a forwarder, a member with a c= function, is refused because only
  // a driver-class operation may carry it.
  const int forwarder = Replace(marked, "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) c=ConfigureOutputEnabled",
                                "put Enabled(in BSTR ChannelName, in VARIANT_BOOL) handrow c=ConfigureOutputEnabled");
  ExpectRefused(marked, forwarder, "handrow on a member that is no driver-class operation");
}

// Every count that differs from the expect line, and every interface whose
// members= differs, is named in one run.
TEST_F(Generator, NamesEveryWrongCountAtOnce) {
  std::string text = ReadDescription();
  const std::size_t at = text.find("\nexpect ");
  // raise adds one to a key on the expect line and returns the number it had, for the messages
  // below.
  const auto raise = [&](const char* key) {
    const int count = NumberAfter(text, at, key);
    Replace(text, key + std::to_string(count), key + std::to_string(count + 1));
    return count;
  };
  const int members = raise("members=");
  const int functions = raise("cfunctions=");
  const int statuses = raise("statuses=");
  // The line is found after the edits, which all stay on that one line.
  const int line = StatementLine(text, "expect ");
  const GeneratorRun run = Generate(text);
  EXPECT_NE(run.status, 0);
  for (const std::string& fault :
       {"members: the description has " + std::to_string(members) + ", expected " + std::to_string(members + 1),
        "C functions: the description has " + std::to_string(functions) + ", expected " + std::to_string(functions + 1),
        "statuses: the description has " + std::to_string(statuses) + ", expected " + std::to_string(statuses + 1)}) {
    // All three faults are named at the expect line in a single run rather than stopping at the
    // first.
    EXPECT_NE(run.output.find(At(line) + fault), std::string::npos) << fault << "\n" << run.output;
  }

  // Interfaces whose members= is one lower, and then the expect line's
  // members= one higher too: every fault in one run.
  std::string counts = ReadDescription();
  // lower states an interface's members= one below its real count and returns the whole fault
  // line: 8 members stated as 7 gives 'has 8 members, not 7' at the interface's line, found from
  // at + 1, past the newline.
  const auto lower = [&](const std::string& iface) {
    const int count = MembersOf(counts, iface);
    const std::size_t at = counts.find("\ninterface " + iface + " ");
    const std::string setting = MembersSetting(counts, iface);
    counts.replace(counts.find(setting, at), setting.size(), "members=" + std::to_string(count - 1));
    return At(LineOf(counts, at + 1)) + iface + " has " + std::to_string(count) + " members, not " +
           std::to_string(count - 1);
  };
  const auto expectAll = [&](std::initializer_list<std::string> faults) {
    const GeneratorRun got = Generate(counts);
    EXPECT_NE(got.status, 0);
    for (const std::string& fault : faults) {
      EXPECT_NE(got.output.find(fault), std::string::npos) << fault << "\n" << got.output;
    }
  };
  // Two interfaces are lowered, and both are named in one run.
  const std::string marker = lower("IQARNFgenMarker");
  const std::string event = lower("IQARNFgenEvent");
  expectAll({marker, event});
  // The expect line still holds the original total, and raising it adds a third fault saying the
  // description has that original total: the total counts the members listed, not the lowered
  // members= settings.
  const int all = NumberAfter(counts, counts.find("\nexpect "), "members=");
  const int expectLine =
      Replace(counts, "expect members=" + std::to_string(all), "expect members=" + std::to_string(all + 1));
  expectAll({marker, event,
             At(expectLine) + "members: the description has " + std::to_string(all) + ", expected " +
                 std::to_string(all + 1)});
}

// A fault found after reading names the statement at fault; a statement
// found missing is named at the library's line, where the file's own
// settings start.
TEST_F(Generator, NamesTheStatementsOwnLine) {
  struct Fault {
    std::string from;
    std::string to;
    std::string statement;  // the start of the statement whose line is named
    std::string message;
  };
  const Fault faults[] = {
      {"lcid=0x409 syskind=win64", "lcid=0x409 syskind=win32", "library ", "only syskind=win64 is written"},
      {"\ncface QarnFgen\n", "\n# cface QarnFgen\n", "library ", "no 'cface' statement"},
      {"\nexpect members=", "\n# expect members=", "library ", "no 'expect' statement"},
      {"\nappid {", "\n# appid {", "library ", "no 'appid' statement"},
      {"\ncoclass QARNFgen ", "\n# coclass QARNFgen ", "library ", "no coclass"},
      {"appid {FAA5F3F7-9A37-4C34-8253-0FA80D6AEBE6}", "appid {53C26C05-77C6-40F5-A491-FB98EE0934E7}", "appid ",
       "duplicate id"},
      {"\nimport stdole ", "\nlibrary Other {11111111-2222-3333-4444-555555555555} 1.0\nimport stdole ",
       "library Other", "a second 'library' statement"},
  };
  // Each fault is named at the start of its statement; a missing statement, commented out with '#
  // ', is named at the library line.
  for (const Fault& fault : faults) {
    std::string text = ReadDescription();
    Replace(text, fault.from, fault.to);
    // Commenting out the coclass line alone does not remove its block, so a '#' goes at the start
    // of each following line: each find starts after the newline just passed, so the inserted '#'
    // shifts nothing the loop still needs, and the end line gets its '#' last.
    if (fault.message == "no coclass") {
      // The whole block, up to its end.
      const std::size_t from = text.find("\n# coclass ");
      for (std::size_t at = text.find('\n', from + 1); text.compare(at, 5, "\nend\n") != 0;
           at = text.find('\n', at + 1)) {
        text.insert(at + 1, "#");
      }
      text.insert(text.find("\nend\n", from) + 1, "#");
    }
    ExpectRefused(text, StatementLine(text, fault.statement), fault.message);
  }

  // An enum appended after the description's last line, with no end, is named at its own line.
  std::string unended =
      ReadDescription() + "enum QARNFgenExtraEnum {0C6B1F64-4C1B-4E5E-9A4B-3D1E2F5A6B7C} \"x\"\n  A = 1\n";
  ExpectRefused(unended, StatementLine(unended, "enum QARNFgenExtraEnum"), "missing 'end'");
}

// Every number kept in a narrower field is refused where it does not fit,
// never cut to fit.
TEST_F(Generator, RefusesNumbersTooWideForTheirField) {
  const std::string text = ReadDescription();
  const std::size_t library = text.find("\nlibrary ");
  // The version is the word after the library's closing brace, split at the dot: for 1.0, major is
  // 1 and minor is 0.
  const std::size_t versionAt = text.find("} ", library) + 2;
  const std::string version = text.substr(versionAt, text.find(' ', versionAt) - versionAt);
  const std::string major = version.substr(0, version.find('.'));
  const std::string minor = version.substr(version.find('.') + 1);
  const std::size_t expect = text.find("\nexpect ");
  // beyond gives a key of the expect line with its number raised by `by`.
  const auto beyond = [&](const char* key, long long by) {
    return std::string(key) + std::to_string(NumberAfter(text, expect, key) + by);
  };
  const auto unsupported = [](const std::string& number, const std::string& field, const char* range) {
    return "'" + number + "' does not fit " + field + ": " + range;
  };
  const std::string root = MembersSetting(text, "IQARNFgen") + " dispid=";
  // Most values are the accepted one plus 2^32 (4294967296), so their lower 32 bits still hold a
  // valid value and only a refusal, not a cut, passes: 4294967309 is 13 past 2^32, 0x160020000 is
  // 0x60020000 plus 2^32, 4296217300 is 1250004 plus 2^32. 65536 is the first value past 16 bits,
  // 2147483648 the first past a signed 32-bit value, and -1 shows that unsigned fields refuse a
  // sign.
  const Case cases[] = {
      {root, "members=4294967309 dispid=", unsupported("4294967309", "members=", "0 to 2147483647")},
      {root, "members=-1 dispid=", unsupported("-1", "members=", "0 to 2147483647")},
      {"dispid=0x60020000", "dispid=0x160020000", unsupported("0x160020000", "dispid=", "-2147483648 to 2147483647")},
      {" lcid=0x409 ", " lcid=0x100000409 ", unsupported("0x100000409", "lcid=", "0 to 4294967295")},
      {"} " + version + " lcid", "} 65536." + minor + " lcid", unsupported("65536", "the major version", "0 to 65535")},
      {"} " + version + " lcid", "} " + major + ".65539 lcid", unsupported("65539", "the minor version", "0 to 65535")},
      {beyond("members=", 0), beyond("members=", 4294967296LL),
       unsupported(std::to_string(NumberAfter(text, expect, "members=") + 4294967296LL),
                   "members=", "0 to 2147483647")},
      {beyond("statuses=", 0), beyond("statuses=", 4294967296LL),
       unsupported(std::to_string(NumberAfter(text, expect, "statuses=") + 4294967296LL),
                   "statuses=", "0 to 2147483647")},
      {"QARNFgenStateGeneration = 1001", "QARNFgenStateGeneration = 2147483648",
       unsupported("2147483648", "a value", "-2147483648 to 2147483647")},
      // Attribute ids are the C face's ViAttr.
      {"attr=OUTPUT_IMPEDANCE=1250004", "attr=OUTPUT_IMPEDANCE=4296217300",
       unsupported("4296217300", "attr=", "0 to 4294967295")},
      {"attr=OUTPUT_IMPEDANCE=1250004", "attr=OUTPUT_IMPEDANCE=-1", unsupported("-1", "attr=", "0 to 4294967295")},
      {"attribute SPECIFIC_DRIVER_PREFIX=1050302", "attribute SPECIFIC_DRIVER_PREFIX=0x100000000",
       unsupported("0x100000000", "an attribute id", "0 to 4294967295")},
      {"attribute SPECIFIC_DRIVER_PREFIX=1050302", "attribute SPECIFIC_DRIVER_PREFIX=-1050302",
       unsupported("-1050302", "an attribute id", "0 to 4294967295")},
      {"attrsection 1050000 ", "attrsection 4294967296 ", unsupported("4294967296", "attrsection", "0 to 4294967295")},
      {"attrsection 1050000 ", "attrsection -1 ", unsupported("-1", "attrsection", "0 to 4294967295")},
  };
  ExpectRefusedWhereChanged(cases);

  // The dispatch ids follow the base: the member whose id passes 32 bits is named.
  std::string ids = ReadDescription();
  // The base 0x7FFFFFFF itself still fits, so the refusal falls on a later member and is named at
  // InitiateGeneration's own line rather than at the base.
  Replace(ids, "dispid=0x60020000", "dispid=0x7FFFFFFF");
  ExpectRefused(ids, StatementLine(ids, "  method InitiateGeneration() c=InitiateGenerationEx"),
                "dispatch id beyond 32 bits");
}

// A number is [-]DIGITS or [-]0xHEXDIGITS, nothing else: no second sign, no
// sign after the prefix, no blank, no prefix without digits.
TEST_F(Generator, RefusesWhatIsNoNumber) {
  const auto bad = [](const std::string& number) { return "bad number '" + number + "'"; };
  // lcid= given `number` as a word, or as a quoted text (which may hold blanks).
  const auto word = [&](const std::string& number) {
    // word puts the text in as it stands, so it must read as one word.
    return Case{" lcid=0x409 ", " lcid=" + number + " ", bad(number)};
  };
  const auto quoted = [&](const std::string& number) {
    // quoted wraps the text in quotes so blanks, the empty text and a leading + reach the number
    // check and get the same bad number message.
    return Case{" lcid=0x409 ", " lcid=\"" + number + "\" ", bad(number)};
  };
  // 1e3 shows that no exponent form is read; +-5 unquoted is stopped before any number check, with
  // an unexpected character message.
  const Case cases[] = {
      word("--5"),
      word("0x-1"),
      word("-0x-1"),
      word("0X-1"),
      word("0x"),
      word("-0x"),
      word("-"),
      word("1e3"),
      quoted(""),
      quoted(" 1033"),
      quoted("1033 "),
      quoted("- 1"),
      quoted("0x 1"),
      quoted("+1033"),
      {" lcid=0x409 ", " lcid=+-5 ", "unexpected character '+'"},
      {"attr=OUTPUT_IMPEDANCE=1250004", "attr=OUTPUT_IMPEDANCE=--1250004", bad("--1250004")},
      {"attrsection 1050000 ", "attrsection 0x-1 ", bad("0x-1")},
      {"QARNFgenStateGeneration = 1001", "QARNFgenStateGeneration = --1001", bad("--1001")},
  };
  ExpectRefusedWhereChanged(cases);
}

TEST_F(Generator, TakesNumbersThatJustFit) {
  std::string text = ReadDescription();
  // Each number is set to the edge of its range: 65535 for both version parts, the largest lcid,
  // attrsection 0 and the largest attribute id; the dispid base is 0x7FFFFFFF - (M - 1) for M root
  // members, so with 10 members it is 2147483638 and the tenth gets 2147483647.
  const std::size_t versionAt = text.find("} ", text.find("\nlibrary ")) + 2;
  text.replace(versionAt, text.find(' ', versionAt) - versionAt, "65535.65535");
  Replace(text, " lcid=0x409 ", " lcid=0xFFFFFFFF ");
  // The last of the root interface's members (getters and methods, an id each) at 0x7FFFFFFF.
  Replace(text, "dispid=0x60020000", "dispid=" + std::to_string(0x7FFFFFFF - (MembersOf(text, "IQARNFgen") - 1)));
  Replace(text, "attrsection 1050000 ", "attrsection 0 ");
  Replace(text, "attr=OUTPUT_IMPEDANCE=1250004", "attr=OUTPUT_IMPEDANCE=4294967295");
  const GeneratorRun run = Generate(text);
  // All of them together must still generate.
  EXPECT_EQ(run.status, 0) << run.output;
}

// Every value a caller passes or receives is in the reference: each
// enumeration a member takes has its section with every value.
TEST_F(Generator, TheReferenceGivesEveryValueAMemberTakes) {
  const std::string text = ReadDescription();
  // The reference is the generated docs/Attributes.md for the unchanged description.
  const std::string reference = Reference();
  std::istringstream lines(text);
  std::string line;
  std::string enumeration;  // the one whose block is open
  std::size_t section = std::string::npos;
  int checked = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    std::string second;
    words >> first >> second;
    // An enum or classenum line opens a block, which counts as taken when some parameter has its
    // type, written 'in T ', 'in T)' or ' T* '; a taken one must have a '### T' section.
    if (first == "enum" || first == "classenum") {
      enumeration = second;
      // Taken by a member: a parameter's type.
      const bool taken = text.find("in " + enumeration + " ") != std::string::npos ||
                         text.find("in " + enumeration + ")") != std::string::npos ||
                         text.find(" " + enumeration + "* ") != std::string::npos;
      // section stays npos for an enumeration no member takes, so its value lines below are not
      // looked up.
      section = taken ? reference.find("\n### " + enumeration + "\n") : std::string::npos;
      EXPECT_TRUE(!taken || section != std::string::npos) << enumeration;
      checked += taken ? 1 : 0;
    } else if (first == "end") {
      enumeration.clear();
    } else if (!enumeration.empty() && section != std::string::npos && second == "=") {
      std::string value;
      words >> value;
      const std::size_t row = reference.find("| " + first + " | " + value + " |", section);
      EXPECT_LT(row, reference.find("\n### ", section + 1)) << enumeration << " " << first;
    }
  }
  // And no section for an enumeration no member takes.
  int sections = 0;
  // Counts the '### ' headings between Defined values and Statuses; if that count equals the taken
  // count, no section stands for an enumeration that no member takes.
  for (std::size_t at = reference.find("\n## Defined values");
       (at = reference.find("\n### ", at + 1)) < reference.find("\n## Statuses");) {
    ++sections;
  }
  EXPECT_EQ(checked, sections);
}

// The reference names the C functions and attributes that take an
// enumeration's values, and says where a row's access differs from its
// member's.
TEST_F(Generator, TheReferenceNamesWhoTakesTheValues) {
  const std::string reference = Reference();
  // sectionOf cuts the reference from an enumeration's heading to the next '### ', so each user is
  // looked for in that section only.
  const auto sectionOf = [&](const std::string& name) {
    const std::size_t at = reference.find("\n### " + name + "\n");
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? std::string() : reference.substr(at, reference.find("\n### ", at + 1) - at);
  };
  // IviFgenOutputModeEnum appears twice, once for its C function and once for the attribute that
  // takes it.
  const std::pair<std::string, std::string> taken[] = {
      {"QARNFgenDriveModeEnum", "`QarnFgen_SetOutputDriveMode` (Val)"},
      {"QARNFgenOperationModeEnum", "`QarnFgen_SetOutputOperationMode` (Val)"},
      {"QARNFgenCalibrationConstantEnum", "`QarnFgen_CalibrationRead` (Type), `QarnFgen_CalibrationWrite` (Type)"},
      {"QARNFgenRouteDmmEnum", "`QarnFgen_GetRouteToInternalDmm` (Val)"},
      {"QARNFgenWaveformEnum", "`QarnFgen_ConfigureStandardWaveformEx` (Waveform)"},
      {"IviFgenOutputModeEnum", "`QarnFgen_ConfigureOutputMode` (Val)"},
      {"IviFgenOutputModeEnum", "- Attributes: `QARNFGEN_ATTR_OUTPUT_MODE`."},
  };
  for (const auto& [enumeration, user] : taken) {
    EXPECT_NE(sectionOf(enumeration).find(user), std::string::npos) << enumeration << ": " << user;
  }
  const auto row = [&](const std::string& name) {
    // row returns an attribute's single table line, from its name cell to the end of the line.
    const std::size_t at = reference.find("| `QARNFGEN_ATTR_" + name + "` |");
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? std::string() : reference.substr(at, reference.find('\n', at) - at);
  };
  // On VI_NULL a new object answers; one whose getter needs the session refuses.
  EXPECT_NE(row("GROUP_CAPABILITIES").find("| read-only; refused on VI_NULL (0xBFFA001D) |"), std::string::npos);
  EXPECT_NE(row("SPECIFIC_DRIVER_VENDOR").find("| read-only, also on VI_NULL |"), std::string::npos);
  // AM_ENABLED's row keeps its read/write access and also notes that the driver refuses both Get
  // and Set.
  EXPECT_NE(row("AM_ENABLED").find("| read/write |"), std::string::npos);
  EXPECT_NE(row("AM_ENABLED").find("The driver refuses every Get and Set (0xBFFA0011)"), std::string::npos);
  EXPECT_NE(row("FM_INTERNAL_WAVEFORM_EX").find("The driver refuses every Get and Set (0xBFFA0012)"),
            std::string::npos);
}

// A status row's Text cell is what QarnFgen_error_message returns, the
// status's text alone; a note on it stands in the Notes cell beside it.
TEST_F(Generator, TheReferenceKeepsAStatusTextApartFromItsNote) {
  const std::string text = ReadDescription();
  const std::string reference = Reference();
  std::istringstream lines(text);
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    if (!line.starts_with("status ")) {
      continue;
    }
    // status 0xSTATUS ... [cdoc="note"] "text"
    const std::string status = line.substr(7, line.find(' ', 7) - 7);
    // The text is the last quoted string on the line, so a cdoc note before it is skipped: rfind
    // finds its closing quote, and the quote before that one opens it.
    const std::size_t textEnd = line.rfind('"');
    const std::size_t textStart = line.rfind('"', textEnd - 1) + 1;
    // The six characters of cdoc=" are skipped; a line without a note gives an empty note.
    const std::size_t noteAt = line.find("cdoc=\"");
    const std::string note =
        noteAt == std::string::npos ? "" : line.substr(noteAt + 6, line.find('"', noteAt + 6) - noteAt - 6);
    const std::size_t row = reference.find("\n| " + status + " | ");
    ASSERT_NE(row, std::string::npos) << status;
    const std::string cells = reference.substr(row + 1, reference.find('\n', row + 1) - row - 1);
    // For a line with the text Bad. and no note, the row must end ' | Bad. |  |', with the empty
    // Notes cell included.
    EXPECT_TRUE(cells.ends_with(" | " + line.substr(textStart, textEnd - textStart) + " | " + note + " |")) << cells;
    ++rows;
  }
  // At least one status line must be checked, so a description with no status lines does not pass
  // unchecked.
  EXPECT_GT(rows, 0);
  // The status of a failure without a row is named beside the table, with no text of its own.
  const std::size_t unmapped =
      reference.find("\n0x80000000 has no row: `QarnFgen_error_message` gives an empty text for it.");
  ASSERT_NE(unmapped, std::string::npos);
  // The note on the status without a row must stand after the Statuses heading.
  EXPECT_GT(unmapped, reference.find("\n## Statuses"));
}

}  // namespace
}  // namespace qarn::test
