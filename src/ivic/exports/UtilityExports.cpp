// The inherent utility functions whose outputs the rule does not make: the
// self-test's 16-bit result, the error query's queue and the two revisions.
// The others call one member each and come from the interface description.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_self_test(ViSession vi, ViInt16* TestResult, ViChar TestMessage[]) {
  return CallMember<&IIviDriverUtility::SelfTest>(vi, ::TestResult(TestResult, "TestResult"),
                                                  FixedTextOut(TestMessage));
}

// Both outputs are refused when missing, before anything is taken off the
// queue: a dequeued error the caller cannot see would be lost.
ViStatus QarnFgen_error_query(ViSession vi, ViInt32* ErrorCode, ViChar ErrorMessage[]) {
  return CallMember<&IIviDriverUtility::ErrorQuery>(vi, InOutNumber(ErrorCode, "ErrorCode"),
                                                    MessageOut(ErrorMessage, "ErrorMessage"));
}

// The driver revision is written even when the firmware query then fails;
// its copy never decides the result.
ViStatus QarnFgen_revision_query(ViSession vi, ViChar DriverRev[], ViChar InstrRev[]) {
  return detail::Guarded(vi, [&] {
    qarn::compat::ComPtr<IIviDriverIdentity> identity;
    ViStatus status = qarn::ivic::GetDriverInterface(vi, &identity);
    if (status != VI_SUCCESS) {
      return status;
    }
    status = CallMemberOn<&IIviDriverIdentity::get_Revision>(vi, identity.Get(), FixedTextOut(DriverRev));
    if (status < 0) {
      return status;
    }
    return CallMemberOn<&IIviDriverIdentity::get_InstrumentFirmwareRevision>(vi, identity.Get(),
                                                                             FixedTextOut(InstrRev));
  });
}
