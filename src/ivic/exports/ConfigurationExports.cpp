// The driver's own stored-configuration and call-log functions.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_SaveConfiguration(ViSession vi, ViConstString ConfigurationName) {
  // ConfigurationName reaches the member through Text; Save, Load and Delete share this shape and
  // have no outputs.
  return CallMember<&IQARNFgenConfiguration::Save>(vi, Text(ConfigurationName));
}

ViStatus QarnFgen_LoadConfiguration(ViSession vi, ViConstString ConfigurationName) {
  return CallMember<&IQARNFgenConfiguration::Load>(vi, Text(ConfigurationName));
}

ViStatus QarnFgen_DeleteConfiguration(ViSession vi, ViConstString ConfigurationName) {
  return CallMember<&IQARNFgenConfiguration::Delete>(vi, Text(ConfigurationName));
}

// No arguments besides the session, so only the interface fetch and the member can fail it.
ViStatus QarnFgen_DeleteAllConfigurations(ViSession vi) { return CallMember<&IQARNFgenConfiguration::DeleteAll>(vi); }

ViStatus QarnFgen_ConfigurationExists(ViSession vi, ViConstString ConfigurationNames, ViBoolean* RetVal) {
  // RetVal is written only when the member's status is not negative.
  return CallMember<&IQARNFgenConfiguration::Exists>(vi, Text(ConfigurationNames), BoolOut(RetVal, "RetVal"));
}

ViStatus QarnFgen_OpenLogFile(ViSession vi, ViConstString FileName, ViConstString AccessMode) {
  // The log functions call IQARNFgenPlatform, which CallMember fetches from the member's own
  // class.
  return CallMember<&IQARNFgenPlatform::OpenLogFile>(vi, Text(FileName), Text(AccessMode));
}

ViStatus QarnFgen_CloseLogFile(ViSession vi) { return CallMember<&IQARNFgenPlatform::CloseLogFile>(vi); }
