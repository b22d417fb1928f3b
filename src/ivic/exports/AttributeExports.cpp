// The ten typed attribute functions over the driver's attribute table.

#include "QarnFgen.h"
#include "ivic/attributes/AttributeMap.h"

using qarn::ivic::DriverAttributes;
using qarn::ivic::StringValue;

namespace {

// The table is built on the first call; running out of memory then is the
// only way a call can fail before its row decides.
template <class T, class... Rest>
ViStatus Get(ViSession vi, ViConstString channelName, ViAttr id, Rest... rest) noexcept {
  // DriverAttributes() gives the table, whose Get<T> for this id produces the status; rest carries
  // the output pointer or, for strings, the buffer size and then the buffer.
  try {
    return DriverAttributes().Get<T>(vi, channelName, id, rest...);
  } catch (...) {
    // Every exception is reported on the session as out of memory, including ones that are not
    // allocation failures, whereas Guarded in ExportCall.h maps those to kStatusCannotRecover.
    return qarn::ivic::ReportStatus(vi, qarn::ivic::kStatusOutOfMemory);
  }
}

// Set takes the value in its C type; for strings the caller's pointer is handed to the table as
// given.
template <class T, class Value>
ViStatus Set(ViSession vi, ViConstString channelName, ViAttr id, Value value) noexcept {
  try {
    return DriverAttributes().Set<T>(vi, channelName, id, value);
  } catch (...) {
    return qarn::ivic::ReportStatus(vi, qarn::ivic::kStatusOutOfMemory);
  }
}

}  // namespace

ViStatus QarnFgen_GetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                      ViInt32* AttributeValue) {
  // This wrapper does not test AttributeValue for NULL itself; what a NULL pointer yields is up to
  // the table.
  return Get<ViInt32>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_GetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViReal64* AttributeValue) {
  return Get<ViReal64>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_GetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViBoolean* AttributeValue) {
  return Get<ViBoolean>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_GetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViSession* AttributeValue) {
  return Get<ViSession>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_GetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID, ViInt32 BufferSize,
                                       ViChar AttributeValue[]) {
  // The string getter is the only getter that passes a buffer size, which travels through rest
  // ahead of the buffer.
  return Get<StringValue>(vi, ChannelName, AttributeID, BufferSize, AttributeValue);
}

ViStatus QarnFgen_SetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                      ViInt32 AttributeValue) {
  // The five setters differ only in T and in the C type of the value.
  return Set<ViInt32>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_SetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViReal64 AttributeValue) {
  return Set<ViReal64>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_SetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViBoolean AttributeValue) {
  return Set<ViBoolean>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_SetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViSession AttributeValue) {
  return Set<ViSession>(vi, ChannelName, AttributeID, AttributeValue);
}

ViStatus QarnFgen_SetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViConstString AttributeValue) {
  // StringValue selects the table's string handling while the argument stays a ViConstString.
  return Set<StringValue>(vi, ChannelName, AttributeID, AttributeValue);
}
