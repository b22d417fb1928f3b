/*
 * Abstract interface for calibrating the card. Constants are read and written per channel by type,
 * range and filter setting, and whole calibration sets are saved, loaded or exchanged as text
 * under a set number and password. The raw main and offset DAC codes can be read and set directly.
 * It has no property members, so every access goes through the named operations.
 */
#pragma once
// Calibration constants, calibration sets and the raw DACs of the card.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenCalibration {
 public:
  virtual ~LibFgenCalibration() = default;
  virtual LinkStatus get_File(std::int32_t calibrationSet, std::int32_t password, std::string* val) = 0;
  virtual LinkStatus put_File(std::int32_t calibrationSet, std::int32_t password, std::string_view val) = 0;
  virtual LinkStatus get_RouteToInternalDmm(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_RouteToInternalDmm(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus Save(std::int32_t calibrationSet, std::int32_t password) = 0;
  virtual LinkStatus Load(std::int32_t calibrationSet) = 0;
  virtual LinkStatus Read(ChannelName channel, std::int32_t type, double range, bool filter, double* val) = 0;
  virtual LinkStatus Write(ChannelName channel, std::int32_t type, double range, bool filter, double val) = 0;
  virtual LinkStatus get_DacRaw(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_DacRaw(ChannelName channel, std::int32_t val) = 0;
  virtual LinkStatus get_OffsetDacRaw(ChannelName channel, std::int32_t* val) = 0;
  virtual LinkStatus put_OffsetDacRaw(ChannelName channel, std::int32_t val) = 0;
  // Takes the two value lists and a term count, and returns the fitted coefficients through the
  // last vector.
  virtual LinkStatus LinearFit(const std::vector<double>& dacValues, const std::vector<double>& measuredValues,
                               std::int32_t terms, std::vector<double>& coefficients) = 0;
};

}  // namespace qarn::fgen
