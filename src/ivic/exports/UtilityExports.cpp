// The inherent utility and driver-operation functions.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_reset(ViSession vi) { return CallMember<&IIviDriverUtility::Reset>(vi); }

ViStatus QarnFgen_ResetWithDefaults(ViSession vi) { return CallMember<&IIviDriverUtility::ResetWithDefaults>(vi); }

ViStatus QarnFgen_Disable(ViSession vi) { return CallMember<&IIviDriverUtility::Disable>(vi); }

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

ViStatus QarnFgen_InvalidateAllAttributes(ViSession vi) {
  return CallMember<&IIviDriverOperation::InvalidateAllAttributes>(vi);
}

ViStatus QarnFgen_ClearInterchangeWarnings(ViSession vi) {
  return CallMember<&IIviDriverOperation::ClearInterchangeWarnings>(vi);
}

ViStatus QarnFgen_ResetInterchangeCheck(ViSession vi) {
  return CallMember<&IIviDriverOperation::ResetInterchangeCheck>(vi);
}

// The record is taken off its list even when the caller only asks its size.
ViStatus QarnFgen_GetNextCoercionRecord(ViSession vi, ViInt32 BufferSize, ViChar Val[]) {
  return CallMember<&IIviDriverOperation::GetNextCoercionRecord>(vi, TextOut(BufferSize, Val));
}

ViStatus QarnFgen_GetNextInterchangeWarning(ViSession vi, ViInt32 BufferSize, ViChar Val[]) {
  return CallMember<&IIviDriverOperation::GetNextInterchangeWarning>(vi, TextOut(BufferSize, Val));
}
