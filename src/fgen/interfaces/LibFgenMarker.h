/*
 * Abstract interface for the marker output. Source, width, enable and slope are single settings,
 * each with a read-write property member. The marker position is kept per waveform handle and so
 * has only its get_/put_ pair.
 */
#pragma once
// The card's marker output.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenMarker {
 public:
  virtual ~LibFgenMarker() = default;
  virtual LinkStatus get_Source(std::string* val) = 0;
  virtual LinkStatus put_Source(std::string_view val) = 0;
  virtual LinkStatus get_Width(double* val) = 0;
  virtual LinkStatus put_Width(double val) = 0;
  // Position takes a handle, so it has no property member, because a property member binds only
  // getters that take one output argument.
  virtual LinkStatus get_Position(std::int32_t handle, std::int32_t* val) = 0;
  virtual LinkStatus put_Position(std::int32_t handle, std::int32_t val) = 0;
  virtual LinkStatus get_Enabled(bool* val) = 0;
  virtual LinkStatus put_Enabled(bool val) = 0;
  virtual LinkStatus get_Slope(std::int32_t* val) = 0;
  virtual LinkStatus put_Slope(std::int32_t val) = 0;

  using Self = LibFgenMarker;
  LibPropertyGetPut<Self, std::string> Source{this, &Self::get_Source, &Self::put_Source};
  LibPropertyGetPut<Self, double> Width{this, &Self::get_Width, &Self::put_Width};
  LibPropertyGetPut<Self, bool> Enabled{this, &Self::get_Enabled, &Self::put_Enabled};
  LibPropertyGetPut<Self, std::int32_t> Slope{this, &Self::get_Slope, &Self::put_Slope};
};

}  // namespace qarn::fgen
