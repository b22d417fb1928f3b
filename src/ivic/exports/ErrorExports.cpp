// QarnFgen_error_message, QarnFgen_GetError, QarnFgen_ClearError.

#include "QarnFgen.h"
#include "compat/ivi/IviSession.h"
#include "ivic/errors/IviCError.h"
#include "ivic/output/CopyOut.h"

namespace {
// The text outputs without a size parameter hold this many bytes.
constexpr ViInt32 kFixedTextSize = 256;
}  // namespace

ViStatus QarnFgen_error_message(ViSession /*vi*/, ViStatus ErrorCode, ViChar ErrorMessage[]) {
  try {
    return qarn::ivic::CopyStringOut(qarn::ivic::LookupIviCMessage(ErrorCode), ErrorMessage,
                                     kFixedTextSize);
  } catch (...) {
    return qarn::ivic::kStatusOutOfMemory;
  }
}

ViStatus QarnFgen_GetError(ViSession vi, ViStatus* ErrorCode, ViInt32 BufferSize,
                           ViChar Description[]) {
  return IviSession_GetError(vi, BufferSize, ErrorCode, Description);
}

ViStatus QarnFgen_ClearError(ViSession vi) { return IviSession_ClearError(vi); }
