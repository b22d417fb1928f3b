// The open and close exports, as far as they go without a registered driver.

#include <gtest/gtest.h>

#include "QarnFgen.h"
#include "compat/core/LiveCountCheck.h"
#include "compat/platform/TempRegistry.h"
#include "ivic/support/FakeSession.h"

namespace {

using qarn::test::FakeSession;

TEST(OpenExports, ANullSessionPointerIsRefusedBeforeAnythingElse) {
  (void)IviSession_SetError(0, 0x12345, "planted");
  EXPECT_EQ(QarnFgen_init("TCPIP::h::INSTR", VI_TRUE, VI_FALSE, nullptr), static_cast<ViStatus>(0xBFFA0058u));
  EXPECT_EQ(QarnFgen_InitWithOptions("TCPIP::h::INSTR", VI_TRUE, VI_FALSE, "", nullptr),
            static_cast<ViStatus>(0xBFFA0058u));
  EXPECT_EQ(FakeSession::ErrorOf(0).second, "planted");
}

TEST(OpenExports, AnUnregisteredDriverSaysWhatIsMissing) {
  const qarn::test::TempRegistry registry;
  const LiveCountCheck counts;
  ViSession vi = 55;
  EXPECT_EQ(QarnFgen_init("TCPIP::h::INSTR", VI_FALSE, VI_FALSE, &vi), static_cast<ViStatus>(0x80000000u));
  EXPECT_EQ(vi, 0u);
  EXPECT_EQ(FakeSession::ErrorOf(0).second,
            "Could not create the driver object (0x80040154); is the module registered?");
}

// A machine hive that is no valid registry file may hold the driver's
// registration: the open says that the registry could not be read, and
// where to learn which file, in place of asking for a registration.
TEST(OpenExports, ARegistryThatCannotBeReadIsToldApartFromAMissingRegistration) {
  const qarn::test::TempRegistry registry;
  qarn::test::TempRegistry::WriteFile(registry.MachineHive(), "no registry file\n");
  const LiveCountCheck counts;
  ViSession vi = 55;
  EXPECT_EQ(QarnFgen_init("TCPIP::h::INSTR", VI_FALSE, VI_FALSE, &vi), static_cast<ViStatus>(0x80000000u));
  EXPECT_EQ(vi, 0u);
  EXPECT_EQ(FakeSession::ErrorOf(0).second,
            "Could not create the driver object (0x80040150); the registry could not be read (qarn-regsvr names the "
            "file).");
}

TEST(OpenExports, CloseAndLocksOfNoSessionGiveTheSessionLibrarysStatus) {
  constexpr auto kInvalid = static_cast<ViStatus>(0xBFFA1190u);
  EXPECT_EQ(QarnFgen_close(4242), kInvalid);
  ViBoolean hasLock = VI_FALSE;
  EXPECT_EQ(QarnFgen_LockSession(4242, &hasLock), kInvalid);
  EXPECT_EQ(hasLock, VI_FALSE);
  EXPECT_EQ(QarnFgen_UnlockSession(4242, nullptr), kInvalid);
}

}  // namespace
