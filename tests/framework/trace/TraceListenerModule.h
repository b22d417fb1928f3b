#pragma once
// The COM server module that the trace-listener tests register: classes in
// the trace-listener category, some of which cannot serve as listeners.

#include <cstdint>
#include <string>
#include <vector>

#include "compat/base/Guid.h"

namespace qarn::test {

// In registry order: a listener that fails every event, one that records
// them, one without "OnTraceEvent", one without IDispatch, one that cannot
// be created.
inline constexpr CLSID CLSID_FailingListener = {
    0x7E5A0001, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
inline constexpr CLSID CLSID_RecordingListener = {
    0x7E5A0002, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
inline constexpr CLSID CLSID_SilentListener = {
    0x7E5A0003, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
inline constexpr CLSID CLSID_NoDispatch = {
    0x7E5A0004, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};
inline constexpr CLSID CLSID_NotCreatable = {
    0x7E5A0005, 0x1C2D, 0x4E3F, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};

struct ListenerEvent {
  uint32_t processId;
  std::string session;
  int32_t kind;
  std::string text;
};

// What the module recorded, reached through its exports.
struct ListenerLog {
  std::vector<ListenerEvent> recorded;
  int failedCalls = 0;
};

// Export of the module: its log (a ListenerLog*).
inline constexpr const char* kListenerLogExport = "QarnTestTraceListenerLog";

}  // namespace qarn::test
