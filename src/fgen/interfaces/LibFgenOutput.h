/*
 * Abstract interface for output settings. Most settings are per channel and take the caller's
 * channel name. Output mode, reference clock source and the channel count apply to the whole card
 * and are also property members. get_Name maps a 1-based index back to a name, so indexes 1
 * through Count give every channel name.
 */
#pragma once
// Output settings per channel and for the whole card.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenOutput {
 public:
  virtual ~LibFgenOutput() = default;
  virtual LinkStatus get_Enabled(ChannelName channel, bool* val) = 0;
  virtual LinkStatus put_Enabled(ChannelName channel, bool val) = 0;
  virtual LinkStatus get_Impedance(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Impedance(ChannelName channel, double val) = 0;
  // This mode is card-wide, unlike ChannelOutputMode below, which is set per channel.
  virtual LinkStatus get_OutputMode(std::int32_t* val) = 0;
  virtual LinkStatus put_OutputMode(std::int32_t val) = 0;
  virtual LinkStatus get_DriveMode(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_DriveMode(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_OperationMode(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_OperationMode(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_ReferenceClockSource(std::int32_t* val) = 0;
  virtual LinkStatus put_ReferenceClockSource(std::int32_t val) = 0;
  virtual LinkStatus get_ChannelOutputMode(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_ChannelOutputMode(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_FilterEnabled(ChannelName channel, bool* val) = 0;
  virtual LinkStatus put_FilterEnabled(ChannelName channel, bool val) = 0;
  // Gives the upper bound for the 1-based index that get_Name takes, and get_Name returns the name
  // directly rather than a status.
  virtual LinkStatus get_Count(std::int32_t* val) = 0;
  // The name of the channel with this 1-based index.
  virtual std::string get_Name(std::int32_t index) = 0;
  virtual LinkStatus get_Range(ChannelName channel, double* val) = 0;
  virtual LinkStatus put_Range(ChannelName channel, double val) = 0;
  virtual LinkStatus get_SenseEnabled(ChannelName channel, bool* val) = 0;
  virtual LinkStatus put_SenseEnabled(ChannelName channel, bool val) = 0;
  // Value and ActualRange have no put_, so they can only be read.
  virtual LinkStatus get_Value(ChannelName channel, double* val) = 0;
  virtual LinkStatus get_ActualRange(ChannelName channel, double* val) = 0;

  using Self = LibFgenOutput;
  // Only card-wide settings have property members, because a property member cannot pass the
  // channel name that per-channel settings need.
  LibPropertyGetPut<Self, std::int32_t> OutputMode{this, &Self::get_OutputMode, &Self::put_OutputMode};
  LibPropertyGetPut<Self, std::int32_t> ReferenceClockSource{this, &Self::get_ReferenceClockSource,
                                                             &Self::put_ReferenceClockSource};
  LibPropertyGet<Self, std::int32_t> Count{this, &Self::get_Count};
};

}  // namespace qarn::fgen
