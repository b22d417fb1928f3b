// The driver's own calibration functions. Passwords go to the member as
// given; nothing here records them.

#include "QarnFgen.h"
#include "ivic/exports/ExportCall.h"

using namespace qarn::ivic::exports;

ViStatus QarnFgen_CalibrationSave(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password) {
  // Password travels as a plain ViInt32 through Number, like CalibrationSet; with no outputs, the
  // status is the interface fetch's or the member's.
  return CallMember<&IQARNFgenCalibration::Save>(vi, Number(CalibrationSet), Number(Password));
}

ViStatus QarnFgen_CalibrationLoad(ViSession vi, ViInt32 CalibrationSet) {
  return CallMember<&IQARNFgenCalibration::Load>(vi, Number(CalibrationSet));
}

ViStatus QarnFgen_CalibrationRead(ViSession vi, ViConstString ChannelName, ViInt32 Type, ViReal64 Range,
                                  ViBoolean FilterEnabled, ViReal64* Value) {
  // Value goes through InOutDouble instead of the NumberOut the getters use; like every adapter it
  // is checked before the interface is fetched, and any write back happens only for a non-negative
  // status.
  return CallMember<&IQARNFgenCalibration::Read>(vi, Text(ChannelName), Number(Type), Number(Range),
                                                 Bool(FilterEnabled), InOutDouble(Value, "Value"));
}

ViStatus QarnFgen_CalibrationWrite(ViSession vi, ViConstString ChannelName, ViInt32 Type, ViReal64 Range,
                                   ViBoolean FilterEnabled, ViReal64 Value) {
  return CallMember<&IQARNFgenCalibration::Write>(vi, Text(ChannelName), Number(Type), Number(Range),
                                                  Bool(FilterEnabled), Number(Value));
}

ViStatus QarnFgen_CalibrationLinearFit(ViSession vi, ViInt32 DacSize, ViReal64 Dac[], ViInt32 MeasuredVoltageSize,
                                       ViReal64 MeasuredVoltage[], ViInt32 Terms, ViInt32 CoefficientSize,
                                       ViReal64 Coefficient[], ViInt32* CoefficientActualSize) {
  // The two input arrays and Terms are converted in that order before the member runs;
  // coefficients come back through ArrayOut, with CoefficientSize as the room in Coefficient and
  // CoefficientActualSize as the count slot.
  return CallMember<&IQARNFgenCalibration::LinearFit>(
      vi, Array(DacSize, Dac, "DacSize"), Array(MeasuredVoltageSize, MeasuredVoltage, "MeasuredVoltageSize"),
      Number(Terms), ArrayOut(CoefficientSize, Coefficient, CoefficientActualSize, "CoefficientActualSize"));
}

ViStatus QarnFgen_GetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  // Reads the raw DAC value as a ViInt32; *Val stays untouched if the member's status is negative.
  return CallMember<&IQARNFgenCalibration::get_DacRaw>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenCalibration::put_DacRaw>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_GetOffsetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  return CallMember<&IQARNFgenCalibration::get_OffsetDacRaw>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetOffsetDacRaw(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenCalibration::put_OffsetDacRaw>(vi, Text(ChannelName), Number(Val));
}

ViStatus QarnFgen_CalibrationGetFile(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password, ViInt32 BufferSize,
                                     ViChar Val[]) {
  // TextOut takes no parameter name, unlike the other outputs here; the file text reaches Val only
  // when the member's status is not negative.
  return CallMember<&IQARNFgenCalibration::get_File>(vi, Number(CalibrationSet), Number(Password),
                                                     TextOut(BufferSize, Val));
}

ViStatus QarnFgen_CalibrationSetFile(ViSession vi, ViInt32 CalibrationSet, ViInt32 Password, ViConstString Val) {
  // The file text goes in through Text, after the set and password numbers.
  return CallMember<&IQARNFgenCalibration::put_File>(vi, Number(CalibrationSet), Number(Password), Text(Val));
}

ViStatus QarnFgen_GetRouteToInternalDmm(ViSession vi, ViConstString ChannelName, ViInt32* Val) {
  // Routing is read as a ViInt32 through NumberOut, the same path as the raw DAC getters.
  return CallMember<&IQARNFgenCalibration::get_RouteToInternalDmm>(vi, Text(ChannelName), NumberOut(Val, "Val"));
}

ViStatus QarnFgen_SetRouteToInternalDmm(ViSession vi, ViConstString ChannelName, ViInt32 Val) {
  return CallMember<&IQARNFgenCalibration::put_RouteToInternalDmm>(vi, Text(ChannelName), Number(Val));
}
