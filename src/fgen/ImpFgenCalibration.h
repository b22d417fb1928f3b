/*
 * Declares the calibration object behind LibFgenCalibration: it overrides each operation of that
 * interface and reaches the card through CardAccess, built from the link session and ImpFgenState
 * passed to the constructor.
 */
#pragma once
// Calibration sets, constants and raw DACs of the card.

#include "fgen/CardAccess.h"
#include "fgen/LibFgenCalibration.h"

namespace qarn::fgen {

// CardAccess is inherited protected, so outside code can neither call its members through this
// class nor convert a pointer to CardAccess; final stops any further overriding.
class ImpFgenCalibration final : public LibFgenCalibration, protected CardAccess {
 public:
  ImpFgenCalibration(link::LinkSession& session, ImpFgenState& state);

  LinkStatus get_File(std::int32_t calibrationSet, std::int32_t password, std::string* val) override;
  LinkStatus put_File(std::int32_t calibrationSet, std::int32_t password, std::string_view val) override;
  LinkStatus get_RouteToInternalDmm(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_RouteToInternalDmm(ChannelName channel, std::int32_t val) override;
  LinkStatus Save(std::int32_t calibrationSet, std::int32_t password) override;
  LinkStatus Load(std::int32_t calibrationSet) override;
  LinkStatus Read(ChannelName channel, std::int32_t type, double range, bool filter, double* val) override;
  LinkStatus Write(ChannelName channel, std::int32_t type, double range, bool filter, double val) override;
  LinkStatus get_DacRaw(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_DacRaw(ChannelName channel, std::int32_t val) override;
  LinkStatus get_OffsetDacRaw(ChannelName channel, std::int32_t* val) override;
  LinkStatus put_OffsetDacRaw(ChannelName channel, std::int32_t val) override;
  // coefficients is written through the reference, while the two lists come in as const references
  // and are only read.
  LinkStatus LinearFit(const std::vector<double>& dacValues, const std::vector<double>& measuredValues, std::int32_t terms, std::vector<double>& coefficients) override;
};

}  // namespace qarn::fgen
