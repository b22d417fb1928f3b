/*
 * Implements OptionServices by recording every call in public members: each report is appended in
 * call order as a message number with its insert strings, and each setter overwrites its field of
 * model or trace. The report methods return failure codes that the processor passes back to its
 * caller, and TraceSettingsSeen starts from fixed defaults that a test can compare against.
 */
#pragma once
// Option services that record what option processing asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "compat/base/HResults.h"
#include "framework/options/OptionProcessor.h"

namespace qarn::test {

struct RecordedReport {
  int message = 0;
  std::vector<std::string> inserts;
  friend bool operator==(const RecordedReport&, const RecordedReport&) = default;
};

struct TraceSettingsSeen {
  bool trace = false;
  std::string name;
  std::int32_t sizeMax = 1000000;
  bool array = false;
  std::int32_t arraySizeMax = 10;
  std::int32_t saveInterval = 1;
  std::string transform;
};

class RecordingOptionServices final : public framework::OptionServices {
 public:
  HRESULT ReportInvalidValue(const char* method, const char* parameter, std::int32_t value) override {
    // Message 8 with the value, method and parameter as inserts, in that order.
    reports.push_back({8, {std::to_string(value), method, parameter}});
    return qarn::compat::ToHResult(0x80047010);
  }
  HRESULT ReportUnknownOptionValue(std::string_view value) override {
    reports.push_back({19, {std::string(value)}});
    return qarn::compat::ToHResult(0x8004704C);
  }
  void SetModel(std::string_view value) override { model = value; }
  void SetTrace(bool on) override { trace.trace = on; }
  void SetTraceName(std::string_view value) override { trace.name = value; }
  void SetTraceSizeMax(std::int32_t value) override { trace.sizeMax = value; }
  void SetTraceArray(bool on) override { trace.array = on; }
  void SetTraceArraySizeMax(std::int32_t value) override { trace.arraySizeMax = value; }
  void SetTraceSaveInterval(std::int32_t value) override { trace.saveInterval = value; }
  void SetTraceTransform(std::string_view value) override { trace.transform = value; }

  std::vector<RecordedReport> reports;
  std::string model;
  TraceSettingsSeen trace;
};

}  // namespace qarn::test
