// The reporter as the driver's code uses it: message formatting, the line of
// detail, typed value texts, the error source and the call context's
// interface id.

#include <gtest/gtest.h>

#include <string>

#include "compat/base/HResults.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/TempRegistry.h"
#include "framework/context/CallContextScope.h"
#include "framework/context/MethodDescriptor.h"
#include "framework/errors/Messages.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {
namespace {

namespace m = framework::messages;
using framework::MethodDescriptor;

constexpr IID kOutputIid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kDriverOutputIid = {0x44444444, 0x5555, 0x6666, {8, 7, 6, 5, 4, 3, 2, 1}};

class ErrorReporterTest : public ::testing::Test {
 protected:
  // Takes the error information pending on the calling thread, so each call both reads it and uses
  // it up. When nothing was posted it returns "(none)", which makes the following equality check
  // fail with a readable message instead of dereferencing an empty result.
  std::string Description() {
    const auto info = TakeThreadErrorInfo();
    return info ? info->description : "(none)";
  }

  // Each test gets a fresh driver, built before the test body runs.
  TestDriverPtr driver_ = CreateTestDriver();
};

TEST_F(ErrorReporterTest, IdsWithoutMessageGiveTheInternalError) {
  // Ids 0, 42, 44 and 56 have no entry in the message table. Each must return the fixed HRESULT
  // 0x80020009 and a description that names the id through std::to_string and reports language 0.
  // For id 42 that gives "Resource ID = 42".
  for (const framework::MessageId id : {0u, 42u, 44u, 56u}) {
    // Streaming the id into the assertion names the failing id in the test output.
    EXPECT_EQ(static_cast<uint32_t>(driver_->ReportError(id, "A")), 0x80020009u) << id;
    EXPECT_EQ(Description(),
              "Internal Error: Unable to retrieve and format error message from message table.\n"
              "Resource ID = " +
                  std::to_string(id) + "\nLanguage ID = 0\nReason = 'The message id is not in the message table.'");
  }
}

// The expected code has its high bit clear, so it is a success HRESULT, yet the description is
// still posted for the caller to read.
TEST_F(ErrorReporterTest, SuccessCodesStillSetErrorInformation) {
  EXPECT_EQ(driver_->ReportError(m::kResetNotSupported), static_cast<HRESULT>(0x00047066));
  EXPECT_EQ(Description(), "QARNFgen: Reset is not supported by this instrument.");
}

// The extra text is joined after "\r\n" only when it is non-empty. The second call passes "" and
// gets the bare message with no trailing separator.
TEST_F(ErrorReporterTest, ExtraTextFollowsAfterCrLfOnlyWhenGiven) {
  EXPECT_EQ(driver_->ReportErrorEx(m::kUnknownResource, "Resource descriptor = x."), static_cast<HRESULT>(0x80047060));
  EXPECT_EQ(Description(), "QARNFgen: Unknown resource.\r\nResource descriptor = x.");
  driver_->ReportErrorEx(m::kUnknownResource, "");
  EXPECT_EQ(Description(), "QARNFgen: Unknown resource.");
}

// Inserts are substituted in one pass. "%2" and "%3%1" given as values stay literal and are not
// expanded again. Missing inserts become empty, as in the call with only "0". With " padded\r\n"
// the trailing CR LF is trimmed, but the leading space is kept, which leaves two spaces after the
// colon.
TEST_F(ErrorReporterTest, InsertsAreFilledOnceAndMissingOnesAreEmpty) {
  driver_->ReportError(m::kInvalidValue, "%2", "%3%1", "C");
  EXPECT_EQ(Description(), "QARNFgen: Invalid value '%2' for method '%3%1', parameter 'C'.");
  driver_->ReportError(m::kInvalidValue, "0");
  EXPECT_EQ(Description(), "QARNFgen: Invalid value '0' for method '', parameter ''.");
  driver_->ReportError(m::kText, " padded\r\n");
  EXPECT_EQ(Description(), "QARNFgen:  padded");
}

// One row per value type: the test name, a function that calls ReportInvalidValue with method "M",
// parameter "P" and a typed value, and the text the value must format to.
struct ValueCase {
  const char* name;
  HRESULT (*report)(framework::CNode&);
  const char* value;
};

// A float 0.1 shows its binary rounding to 15 significant digits ("0.100000001490116"), while the
// double 0.1 prints as "0.1" and 1e300 uses exponent form. The int32 minimum is written as
// -2147483647 - 1 because the literal 2147483648 does not fit in int.
const ValueCase kValues[] = {
    {"UInt8", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", uint8_t{200}); }, "200"},
    {"Int16", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", int16_t{-3}); }, "-3"},
    {"Int32", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", int32_t{-2147483647 - 1}); },
     "-2147483648"},
    {"Float", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", 0.1f); }, "0.100000001490116"},
    {"Double", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", 0.1); }, "0.1"},
    {"LargeDouble", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", 1e300); }, "1e+300"},
    {"Narrow", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", "x y"); }, "x y"},
    {"Utf16", [](framework::CNode& n) { return n.ReportInvalidValue("M", "P", u"Ω1"); }, "Ω1"},
    {"ResourceId",
     [](framework::CNode& n) {
       // The integer 5 is cast to a char16_t pointer, so the value is a small id rather than a
       // pointer to characters. Its expected text in the description is empty.
       return n.ReportInvalidValue("M", "P", reinterpret_cast<const char16_t*>(uintptr_t{5}));
     },
     ""},
};

// Parameterised over kValues, and each case builds its own driver.
class InvalidValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(InvalidValueTest, FormatsTheValue) {
  TestDriverPtr driver = CreateTestDriver();
  // Every value type returns 0x80047010, the same code that the message table test expects for
  // message id 8.
  EXPECT_EQ(GetParam().report(*driver), static_cast<HRESULT>(0x80047010));
  const auto info = TakeThreadErrorInfo();
  // ASSERT stops the case when nothing was posted, because info is dereferenced on the next line.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description,
            std::string("QARNFgen: Invalid value '") + GetParam().value + "' for method 'M', parameter 'P'.");
}

// The name lambda makes each row's name the test suffix, for example
// Values/InvalidValueTest.FormatsTheValue/Float.
INSTANTIATE_TEST_SUITE_P(Values, InvalidValueTest, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// TempRegistry scopes the registry changes to this test. The driver is created before the ProgID
// key is written, yet the second report carries the new source. So the source is looked up at
// report time and is empty while the key is absent.
TEST(ErrorSource, IsTheRegisteredProgIdElseNone) {
  const TempRegistry registry;
  TestDriverPtr driver = CreateTestDriver();
  driver->ReportError(m::kNotInitialized);
  EXPECT_EQ(TakeThreadErrorInfo()->source, "");

  const std::string key = "CLSID\\" + compat::FormatGuid(kTestDriverClassId) + "\\ProgID";
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, "QARNFgen.QARNFgen.1"), ERROR_SUCCESS);
  driver->ReportError(m::kNotInitialized);
  EXPECT_EQ(TakeThreadErrorInfo()->source, "QARNFgen.QARNFgen.1");
  // GetDriverClassId returns the same class id that the registry key path was built from.
  EXPECT_EQ(driver->Reporter()->GetDriverClassId(), kTestDriverClassId);
}

// With no call context on the stack, the interface id is IID_NULL.
TEST_F(ErrorReporterTest, InterfaceIdIsTheInnermostCallContext) {
  driver_->ReportError(m::kNotInitialized);
  EXPECT_EQ(TakeThreadErrorInfo()->interfaceId, IID_NULL);

  // The descriptors are static so that they outlive the scopes, which keep only their addresses.
  static const MethodDescriptor outer(kOutputIid, "IIviFgenOutput", "put_Enabled");
  static const MethodDescriptor inner(kDriverOutputIid, "IQARNFgenOutput", "put_Enabled");
  const framework::CallContextScope outerScope(driver_->CallContexts(), &outer);
  driver_->ReportError(m::kNotInitialized);
  EXPECT_EQ(TakeThreadErrorInfo()->interfaceId, kOutputIid);
  {
    // The inner scope is pushed on top of the outer one, and the report takes the innermost id.
    // When the block ends, the inner scope's destructor pops it, so the report after the block
    // sees kOutputIid again.
    const framework::CallContextScope innerScope(driver_->CallContexts(), &inner);
    driver_->ReportError(m::kNotInitialized);
    EXPECT_EQ(TakeThreadErrorInfo()->interfaceId, kDriverOutputIid);
  }
  driver_->ReportError(m::kNotInitialized);
  EXPECT_EQ(TakeThreadErrorInfo()->interfaceId, kOutputIid);
}

// None of these calls passes the method name. "get_Enabled" comes from the running call context,
// and its get_ prefix is kept.
TEST_F(ErrorReporterTest, ContextReportsNameTheRunningMemberWithItsPrefix) {
  static const MethodDescriptor member(kOutputIid, "IIviFgenOutput", "get_Enabled");
  const framework::CallContextScope scope(driver_->CallContexts(), &member);
  framework::CQARNFgenErrorReporter& reporter = *driver_->Reporter();
  reporter.ReportNullPointer("val", "");
  EXPECT_EQ(Description(), "QARNFgen: Null pointer passed for method 'get_Enabled', parameter 'val'.");
  reporter.ReportPropertyNotSupported("");
  EXPECT_EQ(Description(), "QARNFgen: Does not support this class-compliant feature: property 'get_Enabled'.");
  reporter.ReportEnumValueNotSupported("5", "Waveform", "");
  EXPECT_EQ(Description(),
            "QARNFgen: Does not support this class-compliant feature: Enumeration value '5' passed "
            "as the value for parameter 'Waveform' in method 'get_Enabled'.");
  // A bool value formats as "True".
  reporter.ReportInvalidValue("Gain", true, "");
  EXPECT_EQ(Description(), "QARNFgen: Invalid value 'True' for method 'get_Enabled', parameter 'Gain'.");
}

// ReportHResult leaves "socket closed" as the current description, and ReportIOError with empty
// text uses it as the insert. The Description() call then takes that information. So the later
// ReportIOTimeout finds nothing current, gets an empty insert, and appends "late" after CR LF.
TEST_F(ErrorReporterTest, IOErrorCarriesTheCurrentDescription) {
  framework::CQARNFgenErrorReporter& reporter = *driver_->Reporter();
  reporter.ReportHResult(E_FAIL, "socket closed");
  EXPECT_EQ(reporter.ReportIOError(""), static_cast<HRESULT>(0x80044214));
  EXPECT_EQ(Description(), "QARNFgen: IO error: socket closed.");
  EXPECT_EQ(reporter.ReportIOTimeout("late"), static_cast<HRESULT>(0x80044215));
  EXPECT_EQ(Description(), "QARNFgen: IO timeout error: .\r\nlate");
}

// ReportText's text is the whole body of the message. The help fields are read only after the last
// report, ReportSequenceInUse, so they belong to that message.
TEST_F(ErrorReporterTest, DriverReportsUseTheirMessages) {
  framework::CQARNFgenErrorReporter& reporter = *driver_->Reporter();
  EXPECT_EQ(reporter.ReportText("Driver error code 0xffff4010 : x", ""), static_cast<HRESULT>(0x80044002));
  EXPECT_EQ(Description(), "QARNFgen: Driver error code 0xffff4010 : x");
  EXPECT_EQ(reporter.ReportNoClassCompliantValue("Output", "7", ""), static_cast<HRESULT>(0x80044001));
  EXPECT_EQ(reporter.ReportSequenceInUse(""), static_cast<HRESULT>(0x8004200D));
  const auto info = TakeThreadErrorInfo();
  EXPECT_EQ(info->helpFile, "QARNFgen.chm");
  EXPECT_EQ(info->helpContext, 300u);
}

}  // namespace
}  // namespace qarn::test
