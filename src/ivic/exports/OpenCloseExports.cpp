// QarnFgen_init, QarnFgen_InitWithOptions, QarnFgen_close.

#include "QarnFgen.h"
#include "interfaces/QARNFgenInterfaces.h"
#include "ivic/session/DriverObject.h"

// The same as QarnFgen_InitWithOptions with an empty option string.
ViStatus QarnFgen_init(ViConstString ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* vi) {
  return QarnFgen_InitWithOptions(ResourceName, IdQuery, Reset, "", vi);
}

ViStatus QarnFgen_InitWithOptions(ViConstString ResourceName, ViBoolean IdQuery, ViBoolean Reset,
                                  ViConstString OptionString, ViSession* vi) {
  // Fixes only the class CLSID_QARNFgen and the IIviDriver interface; the other arguments are
  // passed on unchanged.
  return qarn::ivic::OpenDriverSession<IIviDriver>(CLSID_QARNFgen, ResourceName, IdQuery, Reset, OptionString, vi);
}

// Closes through the same IIviDriver interface that the open used.
ViStatus QarnFgen_close(ViSession vi) { return qarn::ivic::CloseDriverSession<IIviDriver>(vi); }
