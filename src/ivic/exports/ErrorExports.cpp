// QarnFgen_error_message, QarnFgen_GetError, QarnFgen_ClearError.

#include "QarnFgen.h"
#include "compat/ivi/IviSession.h"
#include "ivic/errors/IviCError.h"
#include "ivic/exports/Adapters.h"
#include "ivic/output/CopyOut.h"

ViStatus QarnFgen_error_message(ViSession /*vi*/, ViStatus ErrorCode, ViChar ErrorMessage[]) {
  // vi is unused; the message for ErrorCode is copied into ErrorMessage limited to kFixedTextSize.
  try {
    return qarn::ivic::CopyStringOut(qarn::ivic::LookupIviCMessage(ErrorCode), ErrorMessage,
                                     qarn::ivic::exports::kFixedTextSize);
  } catch (...) {
    // A throw returns out of memory directly, recorded on no session.
    return qarn::ivic::kStatusOutOfMemory;
  }
}

ViStatus QarnFgen_GetError(ViSession vi, ViStatus* ErrorCode, ViInt32 BufferSize, ViChar Description[]) {
  // BufferSize moves ahead of ErrorCode here.
  return IviSession_GetError(vi, BufferSize, ErrorCode, Description);
}

ViStatus QarnFgen_ClearError(ViSession vi) { return IviSession_ClearError(vi); }
