#pragma once
// Calibration sets, constants and raw DACs of the card.

#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/member/CardOnlyAccess.h"

namespace qarn::fgen {

class ImpFgenCalibration final : public LibFgenCalibration, protected CardOnlyAccess {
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
  LinkStatus LinearFit(const std::vector<double>& dacValues, const std::vector<double>& measuredValues,
                       std::int32_t terms, std::vector<double>& coefficients) override;

 private:
  // A value per channel ("%4" index -> "%4 %4" status, value).
  struct ChannelValue {
    const char* traceName;
    std::uint32_t functionId;
    bool checkOutput;
    // Stored only when the card's status is not negative; otherwise read
    // straight into the output, which then holds whatever the card sent.
    bool storeOnSuccess;
  };
  LinkStatus GetChannelValue(const ChannelValue& member, ChannelName channel, std::int32_t* val) const;
  LinkStatus PutChannelValue(const char* traceName, std::uint32_t functionId, ChannelName channel,
                             std::int32_t val) const;
};

}  // namespace qarn::fgen
