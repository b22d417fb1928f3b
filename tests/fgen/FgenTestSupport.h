#pragma once
// What the implementation tests share: an implementation on a link session
// the test can reach, the status of a call whether it returns or throws, and
// a few member rows of the member pattern.

#include <string>
#include <type_traits>

#include "fgen/member/CardAccess.h"
#include "fgen/root/ImpFgen.h"
#include "link/session/LinkSession.h"
#include "link/status/QARNException.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

inline constexpr const char* kSimulated8 = "Simulate=True, QueryInstrStatus=False, DriverSetup = Slots=(1=mq5400_7108)";
inline constexpr const char* kSimulated4 = "Simulate=True, QueryInstrStatus=False, DriverSetup = Slots=(1=mq5400_7104)";

// The code a call returns (0 for calls without a status), or the code of the
// QARNException it throws.
template <class Call>
link::LinkStatus StatusOf(Call&& call) {
  try {
    using Result = std::invoke_result_t<Call>;
    if constexpr (std::is_same_v<Result, link::LinkStatus>) {
      return call();
    } else {
      call();
      return link::status::kSuccess;
    }
  } catch (const link::QARNException& failure) {
    return failure.code;
  }
}

// The thrown record, or a default one when nothing was thrown.
template <class Call>
link::QARNException FailureOf(Call&& call) {
  try {
    call();
  } catch (const link::QARNException& failure) {
    return failure;
  }
  return {};
}

// An implementation on a session the test owns, so that both can be looked
// at. The implementation goes first.
struct FgenSession {
  link::LinkSession session;
  ImpFgen imp{&session};

  ImpFgenState& State() { return imp.FgenState(); }
  CardAccess Card() { return CardAccess(session, imp.FgenState()); }
  link::SessionOptions& Options() { return session.GetSessionOptions(); }
};

// Member rows with real card functions, for the pattern's own tests.
inline constexpr ChannelMember<bool> kGetEnabled{"ImpFgenOutput::get_Enabled", 0x60003, &FgenCaches::outputEnabled};
inline constexpr ChannelMember<bool> kPutEnabled{"ImpFgenOutput::put_Enabled", 0x60002, &FgenCaches::outputEnabled,
                                                 kTraceChannelAndValue};
inline constexpr CardMember<std::int32_t> kGetOutputMode{"ImpFgenOutput::get_OutputMode", 0x60005,
                                                         &FgenCaches::outputOutputMode};
inline constexpr CardMember<std::int32_t> kPutOutputMode{"ImpFgenOutput::put_OutputMode", 0x60004,
                                                         &FgenCaches::outputOutputMode, kTraceValue};
inline constexpr ChannelMember<double> kGetValue{"ImpFgenOutput::get_Value", 0x60028};
inline constexpr ChannelMember<double> kGetWaveformFrequency{
    "ImpFgenArbitraryWaveform::get_Frequency", 0x6003C, &FgenCaches::arbitraryWaveformFrequency, kTraceChannel, true};
inline constexpr ChannelMember<double> kPutWaveformFrequency{"ImpFgenArbitraryWaveform::put_Frequency", 0x6003B,
                                                             &FgenCaches::arbitraryWaveformFrequency,
                                                             kTraceChannelAndValue, true};

}  // namespace qarn::test
