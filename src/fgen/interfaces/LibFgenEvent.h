/*
 * Abstract interface for routing an internal channel signal onto a backplane trigger line. Source,
 * destination, source channel and slope are card-wide settings, each with a get_/put_ pair and a
 * matching read-write property member. SourceChannel is the only one kept as text.
 */
#pragma once
// Which internal signal of a channel drives which backplane trigger line.

#include "fgen/interfaces/LibTypes.h"

namespace qarn::fgen {

class LibFgenEvent {
 public:
  virtual ~LibFgenEvent() = default;
  virtual LinkStatus get_Source(std::int32_t* val) = 0;
  virtual LinkStatus put_Source(std::int32_t val) = 0;
  virtual LinkStatus get_Destination(std::int32_t* val) = 0;
  virtual LinkStatus put_Destination(std::int32_t val) = 0;
  virtual LinkStatus get_SourceChannel(std::string* val) = 0;
  virtual LinkStatus put_SourceChannel(std::string_view val) = 0;
  virtual LinkStatus get_Slope(std::int32_t* val) = 0;
  virtual LinkStatus put_Slope(std::int32_t val) = 0;

  using Self = LibFgenEvent;
  LibPropertyGetPut<Self, std::int32_t> Source{this, &Self::get_Source, &Self::put_Source};
  LibPropertyGetPut<Self, std::int32_t> Destination{this, &Self::get_Destination, &Self::put_Destination};
  // For a std::string property, PropertyInputType makes the setter take std::string_view, which
  // matches put_SourceChannel.
  LibPropertyGetPut<Self, std::string> SourceChannel{this, &Self::get_SourceChannel, &Self::put_SourceChannel};
  LibPropertyGetPut<Self, std::int32_t> Slope{this, &Self::get_Slope, &Self::put_Slope};
};

}  // namespace qarn::fgen
