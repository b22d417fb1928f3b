/*
 * Declares the output capability. ImpFgenOutput implements the LibFgenOutput interface and
 * inherits CardAccess as protected, so the access helpers stay out of reach of interface callers.
 * Methods that take a ChannelName act on one channel; the rest act on the whole card. Getters
 * write through a pointer and return a status, while get_Count and get_Name let a caller walk the
 * channels by index. get_Name alone returns a string instead of a status.
 */
#pragma once
// Output settings per channel and for the whole card.

#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/member/CardAccess.h"

namespace qarn::fgen {

class ImpFgenOutput final : public LibFgenOutput, protected CardAccess {
 public:
  ImpFgenOutput(link::LinkSession& session, ImpFgenState& state);

  LinkStatus get_Enabled(ChannelName channel, bool* val) override;
  LinkStatus put_Enabled(ChannelName channel, bool val) override;
  LinkStatus get_Impedance(ChannelName channel, double* val) override;
  LinkStatus put_Impedance(ChannelName channel, double val) override;
  LinkStatus get_OutputMode(std::int32_t* val) override;
  LinkStatus put_OutputMode(std::int32_t val) override;
  LinkStatus get_DriveMode(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_DriveMode(ChannelName channel, std::int32_t val) override;
  LinkStatus get_OperationMode(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_OperationMode(ChannelName channel, std::int32_t val) override;
  LinkStatus get_ReferenceClockSource(std::int32_t* val) override;
  LinkStatus put_ReferenceClockSource(std::int32_t val) override;
  LinkStatus get_ChannelOutputMode(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_ChannelOutputMode(ChannelName channel, std::int32_t val) override;
  LinkStatus get_FilterEnabled(ChannelName channel, bool* val) override;
  LinkStatus put_FilterEnabled(ChannelName channel, bool val) override;
  LinkStatus get_Count(std::int32_t* val) override;
  std::string get_Name(std::int32_t index) override;
  LinkStatus get_Range(ChannelName channel, double* val) override;
  LinkStatus put_Range(ChannelName channel, double val) override;
  LinkStatus get_SenseEnabled(ChannelName channel, bool* val) override;
  LinkStatus put_SenseEnabled(ChannelName channel, bool val) override;
  LinkStatus get_Value(ChannelName channel, double* val) override;
  LinkStatus get_ActualRange(ChannelName channel, double* val) override;
};

}  // namespace qarn::fgen
