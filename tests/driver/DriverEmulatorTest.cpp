// The driver object on the real implementation against an emulated
// mainframe: Initialize, identity, settings and Close over loopback TCP.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "driver/class/QARNFgen.h"
#include "driver/support/DriverFixture.h"
#include "emulator/Mainframe.h"
#include "framework/support/ErrorInfoReader.h"

namespace qarn::test {
namespace {

// Members are built in declaration order (environment_, then mainframe_, then object_), so the
// emulator is started before the driver object exists.
class DriverEmulatorTest : public ::testing::Test {
 protected:
  // The emulated mainframe holds one card of model mq5400_7108 in slot 2, and Start runs before
  // anything asks for Host().
  DriverEmulatorTest() : mainframe_(emu::MainframeOptions{.cards = {{2, "mq5400_7108"}}}) {
    mainframe_.Start();
    driver::QARNFgenObject* made = nullptr;
    EXPECT_EQ(driver::QARNFgenObject::CreateInstance(&made), S_OK);
    object_ = compat::ComPtr<driver::QARNFgenObject>(made);
  }
  // Any protocol violation the emulator recorded fails the test; this runs in the destructor body,
  // before object_ and mainframe_ are destroyed.
  ~DriverEmulatorTest() override { EXPECT_THAT(mainframe_.Violations(), ::testing::IsEmpty()); }

  template <class Interface>
  Interface* As() {
    return InterfaceOf<Interface>(object_.Get());
  }

  // The resource takes the form TCPIP0::<emulator host>::inst0::INSTR. On failure the thread's
  // error description is added to the test output, and the HRESULT is still returned so the caller
  // can assert on it.
  HRESULT Initialize(const std::string& options, bool idQuery = false, bool reset = false) {
    const compat::Bstr resource = compat::Bstr::FromUtf8("TCPIP0::" + mainframe_.Host() + "::inst0::INSTR");
    const compat::Bstr text = compat::Bstr::FromUtf8(options);
    const HRESULT hr = As<IIviDriver>()->Initialize(resource.Get(), idQuery ? VARIANT_TRUE : VARIANT_FALSE,
                                                    reset ? VARIANT_TRUE : VARIANT_FALSE, text.Get());
    if (FAILED(hr)) {
      const auto info = TakeThreadErrorInfo();
      ADD_FAILURE() << (info ? info->description : "no error information");
    }
    return hr;
  }

  VARIANT_BOOL Initialized() {
    // Starting from 0x55 shows a getter that returns S_OK but writes nothing, because the result
    // would be neither VARIANT_TRUE nor VARIANT_FALSE.
    VARIANT_BOOL on = 0x55;
    EXPECT_EQ(As<IIviDriver>()->get_Initialized(&on), S_OK);
    return on;
  }

  // Calls any BSTR getter of the identity interface through a member pointer and converts the
  // result to UTF-8; a failing getter is reported as a failed expectation, not an abort.
  std::string Text(HRESULT (IIviDriverIdentity::*getter)(BSTR*)) {
    compat::Bstr text;
    EXPECT_EQ((As<IIviDriverIdentity>()->*getter)(text.ReleaseAndGetAddressOf()), S_OK);
    return text.ToUtf8();
  }

  DriverTestEnvironment environment_;
  emu::Mainframe mainframe_;
  compat::ComPtr<driver::QARNFgenObject> object_;
};

TEST_F(DriverEmulatorTest, LiveInitializeWithIdQueryResetAndStatusQuery) {
  // Slots=(2) inside DriverSetup names the slot where the emulator holds its card, so the id query
  // and the reset reach a real card.
  ASSERT_EQ(Initialize("Simulate=false,QueryInstrStatus=true,DriverSetup=Slots=(2)", true, true), S_OK);
  EXPECT_EQ(Initialized(), VARIANT_TRUE);
  EXPECT_FALSE(Text(&IIviDriverIdentity::get_InstrumentManufacturer).empty());
  EXPECT_FALSE(Text(&IIviDriverIdentity::get_InstrumentModel).empty());
  // Only these two revisions are compared with fixed strings; manufacturer and model only have to
  // be non-empty.
  EXPECT_EQ(Text(&IIviDriverIdentity::get_InstrumentFirmwareRevision), "A.02.07");
  EXPECT_EQ(Text(&IIviDriverIdentity::get_Revision), "3.13.13.0");
}

TEST_F(DriverEmulatorTest, CloseAndInitializeAgain) {
  ASSERT_EQ(Initialize("Simulate=false,DriverSetup=Slots=(2)"), S_OK);
  ASSERT_EQ(As<IIviDriver>()->Close(), S_OK);
  EXPECT_EQ(Initialized(), VARIANT_FALSE);
  // After Close the same object accepts a second Initialize over a new connection and reports
  // itself initialized again.
  ASSERT_EQ(Initialize("Simulate=false,DriverSetup=Slots=(2)"), S_OK);
  EXPECT_EQ(Initialized(), VARIANT_TRUE);
  EXPECT_EQ(As<IIviDriver>()->Close(), S_OK);
}

TEST_F(DriverEmulatorTest, CacheOffInTheOptionStringReachesTheImplementation) {
  ASSERT_EQ(Initialize("Simulate=false,Cache=false,DriverSetup=Slots=(2)"), S_OK);
  // The 0x55 sentinel means the VARIANT_FALSE result can only come from the getter.
  VARIANT_BOOL cache = 0x55;
  ASSERT_EQ(As<IIviDriverOperation>()->get_Cache(&cache), S_OK);
  EXPECT_EQ(cache, VARIANT_FALSE);
}

// The lookup is case-sensitive, so this checks that the lowercase spelling "model" is absent from
// the DriverSetup the driver reports back.
TEST_F(DriverEmulatorTest, ModelKeyIsTheFrameworksAndNotHandedDown) {
  ASSERT_EQ(Initialize("Simulate=false,DriverSetup=Model=mq5400-7104,Slots=(2)"), S_OK);
  compat::Bstr setup;
  ASSERT_EQ(As<IIviDriverOperation>()->get_DriverSetup(setup.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(setup.ToUtf8().find("model"), std::string::npos) << setup.ToUtf8();
}

TEST_F(DriverEmulatorTest, SimulatedSessionNeedsNoCard) {
  // In simulation the slot entry names its model itself (2=mq5400_7104), which differs from the
  // card the emulator holds, and the session still opens.
  ASSERT_EQ(Initialize("Simulate=true,DriverSetup=Slots=(2=mq5400_7104)"), S_OK);
  LONG major = 0;
  ASSERT_EQ(As<IIviDriverIdentity>()->get_SpecificationMajorVersion(&major), S_OK);
  EXPECT_EQ(major, 3);
}

}  // namespace
}  // namespace qarn::test
