/*
 * Builds the calibration object over a link session and an ImpFgenState through CardAccess; every
 * LibFgenCalibration operation it overrides calls ReportNotImplemented, reads no argument and
 * writes no output, so getters leave *val and LinearFit leaves coefficients as the caller passed
 * them.
 */
#include "fgen/ImpFgenCalibration.h"

namespace qarn::fgen {

ImpFgenCalibration::ImpFgenCalibration(link::LinkSession& session, ImpFgenState& state) : CardAccess(session, state) {}

// Not built yet: every operation reports 0xFFFF400F.

LinkStatus ImpFgenCalibration::get_File(std::int32_t, std::int32_t, std::string*) { ReportNotImplemented(); }
// put_File's string_view does not own its text, so anything kept past the call would need its own
// copy.
LinkStatus ImpFgenCalibration::put_File(std::int32_t, std::int32_t, std::string_view) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::get_RouteToInternalDmm(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::put_RouteToInternalDmm(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::Save(std::int32_t, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::Load(std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::Read(ChannelName, std::int32_t, double, bool, double*) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::Write(ChannelName, std::int32_t, double, bool, double) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::get_DacRaw(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::put_DacRaw(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::get_OffsetDacRaw(ChannelName, std::int32_t*) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::put_OffsetDacRaw(ChannelName, std::int32_t) { ReportNotImplemented(); }
LinkStatus ImpFgenCalibration::LinearFit(const std::vector<double>&, const std::vector<double>&, std::int32_t, std::vector<double>&) { ReportNotImplemented(); }

}  // namespace qarn::fgen
