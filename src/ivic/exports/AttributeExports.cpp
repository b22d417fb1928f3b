// The ten typed attribute functions over the driver's attribute table.

#include "QarnFgen.h"
#include "ivic/attributes/AttributeMap.h"

using qarn::ivic::DriverAttributes;
using qarn::ivic::StringValue;

namespace {

// The table is built on the first call; running out of memory then is the
// only way it can fail.
template <class Call>
ViStatus WithTable(ViSession vi, Call&& call) noexcept {
  try {
    return call(DriverAttributes());
  } catch (...) {
    return qarn::ivic::ReportStatus(vi, qarn::ivic::kStatusOutOfMemory);
  }
}

}  // namespace

ViStatus QarnFgen_GetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                      ViInt32* AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Get<ViInt32>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_GetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViReal64* AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Get<ViReal64>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_GetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViBoolean* AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Get<ViBoolean>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_GetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViSession* AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Get<ViSession>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_GetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViInt32 BufferSize, ViChar AttributeValue[]) {
  return WithTable(vi, [&](auto& table) {
    return table.template Get<StringValue>(vi, ChannelName, AttributeID, BufferSize, AttributeValue);
  });
}

ViStatus QarnFgen_SetAttributeViInt32(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                      ViInt32 AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Set<ViInt32>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_SetAttributeViReal64(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViReal64 AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Set<ViReal64>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_SetAttributeViBoolean(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViBoolean AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Set<ViBoolean>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_SetAttributeViSession(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                        ViSession AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Set<ViSession>(vi, ChannelName, AttributeID, AttributeValue); });
}

ViStatus QarnFgen_SetAttributeViString(ViSession vi, ViConstString ChannelName, ViAttr AttributeID,
                                       ViConstString AttributeValue) {
  return WithTable(vi, [&](auto& table) { return table.template Set<StringValue>(vi, ChannelName, AttributeID, AttributeValue); });
}
