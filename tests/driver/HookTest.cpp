// The driver class's hooks and its members with steps of their own, over the
// mock implementation.

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "driver/support/DriverFixture.h"
#include "framework/cache/CacheEntry.h"
#include "framework/support/ErrorInfoReader.h"
#include "link/status/LinkStatus.h"

namespace qarn::test {
namespace {

// Turns raw status bits into a LinkStatus for injected throws and returns.
constexpr link::LinkStatus Code(uint32_t bits) { return static_cast<link::LinkStatus>(bits); }
// A thrown record several tests share; the tests expect its code 0x80068003 to surface from COM
// members as 0x80044002.
const link::QARNException kCardFault{Code(0x80068003), "Driver error code 0x80068003 : Card fault"};

// One session: the option string passed to Initialize and the exact option text the mock
// implementation receives.
struct OptionCase {
  const char* name;
  const char* options;
  const char* text;
};

// In the expected texts, values are spelled True and False, QueryInstrStatus is always present, a
// DriverSetup is appended as ", DriverSetup = x", and a DriverSetup holding only the Model key is
// dropped entirely.
const OptionCase kOptionCases[] = {
    {"SimulatedWithoutDriverSetup", "Simulate=true", "Simulate=True,QueryInstrStatus=False"},
    {"SimulatedWithStatusAndOneCharacter", "Simulate=true,QueryInstrStatus=true,DriverSetup=x",
     "Simulate=True,QueryInstrStatus=True, DriverSetup = x"},
    {"RealWithoutDriverSetup", "Simulate=false", "Simulate=False,QueryInstrStatus=False"},
    {"FrameworkKeysAreNotHandedDown", "Simulate=true,DriverSetup=Model=mq5400-7104",
     "Simulate=True,QueryInstrStatus=False"},
};

class OptionTextTest : public MockDriverTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTextTest, ImplementationReceivesTheOptionText) {
  ASSERT_EQ(Initialize(GetParam().options), S_OK);
  EXPECT_EQ(OptionText(), GetParam().text);
  EXPECT_EQ(recorder_.Count("LibFgen.Initialize"), 0u) << "only the overload with the option text";
}

INSTANTIATE_TEST_SUITE_P(Sessions, OptionTextTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MockDriverTest, ForwardedDriverSetupKeepsTheLinkLibrarysKeys) {
  // Model is removed from the forwarded DriverSetup, but Slots=(2) is kept.
  ASSERT_EQ(Initialize("Simulate=true,DriverSetup=Model=mq5400-7104,Slots=(2)"), S_OK);
  const std::string text = OptionText();
  EXPECT_EQ(text.find("Model"), std::string::npos) << text;
  EXPECT_NE(text.find("Slots=(2)"), std::string::npos) << text;
}

TEST_F(MockDriverTest, IdQueryAndResetReachTheImplementationAsGiven) {
  // The resource and both flags appear as the first three inputs of the first recorded call, with
  // the flags rendered as "true".
  ASSERT_EQ(Initialize("Simulate=true", true, true, "TCPIP0::host::INSTR"), S_OK);
  const MockCall& call = recorder_.calls.at(0);
  EXPECT_EQ(call.name, "LibFgen.Initialize(options)");
  EXPECT_EQ(call.inputs.at(0), "TCPIP0::host::INSTR");
  EXPECT_EQ(call.inputs.at(1), "true");
  EXPECT_EQ(call.inputs.at(2), "true");
  // Reset runs the driver's own reset through the COM face.
  EXPECT_EQ(recorder_.Count("Utility.Reset"), 1u);
  EXPECT_TRUE(Driver().IdQueryRequested());
}

// A second Initialize on an initialized session fails with 0x80047061, yet the id-query and reset
// flags of that refused call are still stored.
TEST_F(MockDriverTest, InitializeKeepsTheFlagsEvenWhenRefused) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  EXPECT_EQ(static_cast<uint32_t>(Initialize("Simulate=true", true, true)), 0x80047061u);
  EXPECT_TRUE(Driver().IdQueryRequested());
  EXPECT_TRUE(Driver().ResetRequested());
}

TEST_F(MockDriverTest, FrameworkFlagsArePutAfterTheImplementationOpened) {
  ASSERT_EQ(Initialize("Simulate=true,Cache=false,RangeCheck=false,RecordCoercions=true"), S_OK);
  // Gives the first input of the first recorded call with this name, or "(not called)".
  const auto input = [this](const char* name) {
    for (const MockCall& call : recorder_.calls)
      if (call.name == name) return call.inputs.at(0);
    return std::string("(not called)");
  };
  EXPECT_EQ(input("DriverOperation.put_Cache"), "false");
  // InterchangeCheck is put as false even though the options never name it.
  EXPECT_EQ(input("DriverOperation.put_InterchangeCheck"), "false");
  EXPECT_EQ(input("DriverOperation.put_RangeCheck"), "false");
  EXPECT_EQ(input("DriverOperation.put_RecordCoercions"), "true");
}

// If a flag put throws after the implementation opened, Initialize returns 0x80044002, the
// implementation's Close runs exactly once, and the driver stays uninitialized.
TEST_F(MockDriverTest, FailingFlagPutClosesTheImplementationThenReports) {
  recorder_.Throw("DriverOperation.put_RangeCheck", kCardFault);
  EXPECT_EQ(static_cast<uint32_t>(Initialize("Simulate=true")), 0x80044002u);
  EXPECT_EQ(recorder_.Count("LibFgen.Close"), 1u);
  EXPECT_FALSE(mock_->open);
  EXPECT_FALSE(Driver().IsInitialized());
}

// A thrown record's code 0x80047001 comes back unchanged as the HRESULT. The mock was left open,
// so Close runs once.
TEST_F(MockDriverTest, ImplementationLeftOpenByAFailedInitializeIsClosed) {
  mock_->open = true;  // as after a failed final status poll
  recorder_.Throw("LibFgen.Initialize(options)", {Code(0x80047001), "queued errors"});
  EXPECT_EQ(static_cast<uint32_t>(Initialize("Simulate=false")), 0x80047001u);
  EXPECT_EQ(recorder_.Count("LibFgen.Close"), 1u);
  EXPECT_FALSE(mock_->open);
}

// The error description is "QARNFgen: " followed by the record's message. No Close is recorded
// here because the mock was never marked open.
TEST_F(MockDriverTest, FailedInitializeCarriesTheLinkLibrarysMessage) {
  recorder_.Throw("LibFgen.Initialize(options)",
                  {Code(0xFFFF4010), "Driver error code 0xffff4010 : Must specify slot number(s) when simulating."});
  EXPECT_EQ(static_cast<uint32_t>(Initialize("Simulate=true")), 0x80044002u);
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->description, "QARNFgen: Driver error code 0xffff4010 : Must specify slot number(s) when simulating.");
  EXPECT_EQ(recorder_.Count("LibFgen.Close"), 0u);
}

TEST_F(MockDriverTest, StatusClearOnALiveSessionEmptiesTheImplementationsQueue) {
  // A live session with QueryInstrStatus clears the implementation's error queue once during
  // Initialize.
  ASSERT_EQ(Initialize("Simulate=false,QueryInstrStatus=true"), S_OK);
  EXPECT_EQ(recorder_.Count("LibFgen.ClearErrorQueue"), 1u);
  // Without formatted I/O nothing asks the instrument for its status word.
  EXPECT_EQ(Driver().GetIO(), nullptr);
  EXPECT_EQ(Driver().CheckInstrumentStatus(), S_OK);
}

TEST_F(MockDriverTest, SimulatedSessionClearsNoQueue) {
  ASSERT_EQ(Initialize("Simulate=true,QueryInstrStatus=true"), S_OK);
  EXPECT_EQ(recorder_.Count("LibFgen.ClearErrorQueue"), 0u);
}

TEST_F(MockDriverTest, IdentityIsStoredOnlyWhenAllFourReadsReturned) {
  // recorder_.text is the text the mock's string getters return.
  recorder_.text = "first";
  ASSERT_EQ(Initialize("Simulate=false"), S_OK);
  // Reads identity through CDriver's own members, not the COM face, so it shows what the driver
  // has stored.
  const auto stored = [this] {
    compat::Bstr manufacturer, firmware;
    EXPECT_EQ(Driver().CDriver::get_InstrumentManufacturer(manufacturer.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Driver().CDriver::get_InstrumentFirmwareRevision(firmware.ReleaseAndGetAddressOf()), S_OK);
    return manufacturer.ToUtf8() + "," + Driver().GetInstrumentModel() + "," + firmware.ToUtf8() + "," +
           Driver().GetInstrumentSerialNumber();
  };
  EXPECT_EQ(stored(), "first,first,first,first");
  // Each of the four reads fails in turn; the query returns 0x80044002 and all four stored values
  // stay "first", so nothing is stored partially.
  for (const char* failing : {"Identity.get_InstrumentManufacturer", "Identity.get_InstrumentModel",
                              "Identity.get_InstrumentFirmwareRevision", "Platform.get_SerialNumber"}) {
    recorder_.text = "second";
    recorder_.Throw(failing, kCardFault);
    EXPECT_EQ(static_cast<uint32_t>(Driver().QueryInstrumentIdentity()), 0x80044002u) << failing;
    EXPECT_EQ(stored(), "first,first,first,first") << failing;
    recorder_.Clear();
  }
  // On success the four reads come in exactly this order, and only then are all four replaced with
  // "second".
  const std::vector<std::string> order = {"Identity.get_InstrumentManufacturer", "Identity.get_InstrumentModel",
                                          "Identity.get_InstrumentFirmwareRevision", "Platform.get_SerialNumber"};
  recorder_.text = "second";
  ASSERT_EQ(Driver().QueryInstrumentIdentity(), S_OK);
  std::vector<std::string> calls;
  for (const MockCall& call : recorder_.calls) calls.push_back(call.name);
  EXPECT_EQ(calls, order);
  EXPECT_EQ(stored(), "second,second,second,second");
}

// A failing status returned by the implementation's Close is ignored and gives S_OK, but a thrown
// record turns into 0x80044002.
TEST_F(MockDriverTest, CloseIgnoresTheReturnedStatusButNotAThrownRecord) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  recorder_.Return("LibFgen.Close", Code(0x80068003));
  EXPECT_EQ(Driver().CloseInstrumentConnection(), S_OK);
  recorder_.Throw("LibFgen.Close", kCardFault);
  EXPECT_EQ(static_cast<uint32_t>(Driver().CloseInstrumentConnection()), 0x80044002u);
}

TEST_F(MockDriverTest, CloseThenInitializeAgain) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  ASSERT_EQ(As<IIviDriver>()->Close(), S_OK);
  EXPECT_EQ(recorder_.Count("LibFgen.Close"), 1u);
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  // Each Initialize goes through the overload with the option text, so two sessions record two
  // such calls.
  EXPECT_EQ(recorder_.Count("LibFgen.Initialize(options)"), 2u);
}

TEST_F(MockDriverTest, FixedHooks) {
  // These hooks give fixed answers and need no Initialize first.
  EXPECT_TRUE(Driver().GetNodeTable().empty());
  EXPECT_EQ(Driver().GetComponentName(), "QARNFgen");
  EXPECT_TRUE(Driver().IsModelSupported());
  EXPECT_EQ(Driver().InitializeNode(), S_OK);
  EXPECT_EQ(Driver().CloseNode(), S_OK);
  EXPECT_NE(Driver().GetErrorReporter(), nullptr);
}

TEST_F(MockDriverTest, ModelCheckAcceptsAnyModel) {
  // The id query succeeds even when the model text the mock reports names no model.
  recorder_.text = "not a model of this driver";
  EXPECT_EQ(Initialize("Simulate=false", true), S_OK);
}

// Creation failing three ways: no object, out of memory, a thrown record.
struct CreationCase {
  const char* name;
  // Runs inside the factory passed to CreateInstance; it either returns normally (the factory then
  // yields nullptr) or throws.
  void (*fail)();
};

class CreationTest : public ::testing::TestWithParam<CreationCase> {
 protected:
  DriverTestEnvironment environment_;
};

// made starts as the non-null 0x1, so the test sees CreateInstance write nullptr. All three
// failures map to 0x80047056. The error info is taken before the live counts are compared, and
// equal counts show nothing was left allocated.
TEST_P(CreationTest, FailsWithOutOfMemoryAndLeavesNothing) {
  const auto before = compat::debug::TakeLiveCounts();
  driver::QARNFgenObject* made = reinterpret_cast<driver::QARNFgenObject*>(0x1);
  const auto fail = GetParam().fail;
  const HRESULT hr = driver::QARNFgenObject::CreateInstance(&made, [fail]() -> std::unique_ptr<fgen::LibFgen> {
    fail();
    return nullptr;
  });
  EXPECT_EQ(static_cast<uint32_t>(hr), 0x80047056u);
  EXPECT_EQ(made, nullptr);
  (void)TakeThreadErrorInfo();
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

const CreationCase kCreationCases[] = {
    {"NullImplementation", [] {}},
    {"OutOfMemory", [] { throw std::bad_alloc(); }},
    {"ThrownRecord", [] { throw link::QARNException(Code(0x80047056), "no parts"); }},
};

INSTANTIATE_TEST_SUITE_P(Factories, CreationTest, ::testing::ValuesIn(kCreationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The serial number the COM face caches.
framework::CCacheEntry<BSTR>* SerialNumberEntry(driver::QARNFgen& driver) {
  // Stores "SN1" in the entry so it starts valid; the entry is used without a null check.
  framework::CCacheEntry<BSTR>* entry = framework::FindCacheEntry(driver, "IQARNFgenPlatform.SerialNumber");
  const compat::Bstr serial = compat::Bstr::FromUtf8("SN1");
  entry->SetValue(serial.Get());
  return entry;
}

// Turning the cache off invalidates this entry and leaves caching disabled, even though the
// implementation's put_Cache throws and the call returns 0x80044002.
TEST_F(MockDriverTest, CacheOffInvalidatesCachedValuesEvenWhenTheImplementationFails) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  framework::CCacheEntry<BSTR>* entry = SerialNumberEntry(Driver());
  recorder_.Throw("DriverOperation.put_Cache", kCardFault);
  EXPECT_EQ(static_cast<uint32_t>(As<IIviDriverOperation>()->put_Cache(VARIANT_FALSE)), 0x80044002u);
  EXPECT_FALSE(entry->IsValid());
  EXPECT_FALSE(Driver().IsCacheEnabled());
}

// Turning the cache on and InvalidateAllAttributes both reach the implementation, yet the driver's
// own cached serial number stays valid.
TEST_F(MockDriverTest, CacheOnAndInvalidateAllAttributesLeaveCachedValues) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  framework::CCacheEntry<BSTR>* entry = SerialNumberEntry(Driver());
  EXPECT_EQ(As<IIviDriverOperation>()->put_Cache(VARIANT_TRUE), S_OK);
  EXPECT_EQ(As<IIviDriverOperation>()->InvalidateAllAttributes(), S_OK);
  EXPECT_TRUE(entry->IsValid());
  EXPECT_EQ(recorder_.Count("DriverOperation.InvalidateAllAttributes"), 1u);
}

// Reset invalidates the cached value before the implementation's failure is reported.
TEST_F(MockDriverTest, ResetInvalidatesCachedValuesEvenWhenTheImplementationFails) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  framework::CCacheEntry<BSTR>* entry = SerialNumberEntry(Driver());
  recorder_.Throw("Utility.Reset", kCardFault);
  EXPECT_EQ(static_cast<uint32_t>(As<IIviDriverUtility>()->Reset()), 0x80044002u);
  EXPECT_FALSE(entry->IsValid());
}

// Switching simulation off is refused with 0x80047062 without reaching the implementation, while
// setting it to true again is forwarded.
TEST_F(MockDriverTest, SimulationCannotBeSwitchedOffInASessionThatStartedSimulated) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  recorder_.Clear();
  EXPECT_EQ(static_cast<uint32_t>(As<IIviDriverOperation>()->put_Simulate(VARIANT_FALSE)), 0x80047062u);
  EXPECT_EQ(recorder_.Count("DriverOperation.put_Simulate"), 0u);
  EXPECT_EQ(As<IIviDriverOperation>()->put_Simulate(VARIANT_TRUE), S_OK);
  EXPECT_EQ(recorder_.Count("DriverOperation.put_Simulate"), 1u);
}

// The caller's outputs start as 0 and null; what was in them is not freed.
TEST_F(MockDriverTest, ErrorQueryAndSelfTestClearTheirOutputsWithoutFreeing) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  // Both members share the signature (LONG*, BSTR*), so one loop body drives each through a member
  // pointer.
  for (auto member : {&IIviDriverUtility::ErrorQuery, &IIviDriverUtility::SelfTest}) {
    compat::Bstr callers = compat::Bstr::FromUtf8("the caller's");
    LONG code = 5;
    BSTR text = callers.Get();
    // Both throws are injected, so whichever member runs fails.
    recorder_.Throw("Utility.ErrorQuery", kCardFault);
    recorder_.Throw("Utility.SelfTest", kCardFault);
    EXPECT_EQ(static_cast<uint32_t>((As<IIviDriverUtility>()->*member)(&code, &text)), 0x80044002u);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, nullptr);
    // The caller's string is still readable, so the failing member cleared the pointer without
    // freeing the old string.
    EXPECT_EQ(callers.ToUtf8(), "the caller's");
    recorder_.Clear();
    text = callers.Get();
    ASSERT_EQ((As<IIviDriverUtility>()->*member)(&code, &text), S_OK);
    EXPECT_EQ(code, 42);
    // On success the mock writes 42 and "text"; Adopt takes ownership of the new BSTR so it is
    // freed.
    EXPECT_EQ(compat::Bstr::Adopt(text).ToUtf8(), "text");
  }
}

// Child getters of both the driver's own interface and the class interface return interfaces whose
// IUnknown equals the object's, which shows the object hands out itself.
TEST_F(MockDriverTest, ChildGettersAnswerWithTheObjectItself) {
  IUnknown* identity = nullptr;
  ASSERT_EQ(As<IIviDriver>()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  IQARNFgenOutput* own = nullptr;
  IIviFgenOutput* classOutput = nullptr;
  IIviFgen* fgen = nullptr;
  ASSERT_EQ(As<IQARNFgen>()->get_Output(&own), S_OK);
  ASSERT_EQ(As<IQARNFgen>()->QueryInterface(IID_IIviFgen, reinterpret_cast<void**>(&fgen)), S_OK);
  ASSERT_EQ(fgen->get_Output(&classOutput), S_OK);
  for (IUnknown* child : {static_cast<IUnknown*>(own), static_cast<IUnknown*>(classOutput)}) {
    IUnknown* same = nullptr;
    ASSERT_EQ(child->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&same)), S_OK);
    EXPECT_EQ(same, identity);
    same->Release();
    child->Release();
  }
  fgen->Release();
  identity->Release();
}

TEST_F(MockDriverTest, FrameworkMembers) {
  ASSERT_EQ(Initialize("Simulate=true"), S_OK);
  compat::Bstr revision;
  ASSERT_EQ(As<IIviDriverIdentity>()->get_Revision(revision.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(revision.ToUtf8(), "3.13.13.0");
  (void)TakeThreadErrorInfo();
  // LockObject and UnlockObject both return 0x80047011, and the description names the member in
  // quotes.
  EXPECT_EQ(static_cast<uint32_t>(As<IIviDriverUtility>()->LockObject()), 0x80047011u);
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->description.find("'LockObject'"), std::string::npos);
  EXPECT_EQ(static_cast<uint32_t>(As<IIviDriverUtility>()->UnlockObject()), 0x80047011u);
}

}  // namespace
}  // namespace qarn::test
