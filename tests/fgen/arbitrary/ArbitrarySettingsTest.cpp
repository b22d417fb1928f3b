// Gain, offset and sample rates of the arbitrary group, against an emulated
// mainframe, and what the call log says of the group's members.

#include <functional>
#include <string>

#include "OnCard.h"
#include "link/session/TempFolder.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::OnCard;
using test::StatusOf;

// One double setting of the group: its test name, card key, channel, and the put and get calls to
// exercise.
struct Setting {
  const char* name;
  const char* key;
  int channel;  // 0: the card's
  std::function<LinkStatus(LibFgenArbitrary&, double)> put;
  std::function<LinkStatus(LibFgenArbitrary&, double*)> get;
};

class ArbitrarySetting : public OnCard, public ::testing::WithParamInterface<Setting> {};

TEST_P(ArbitrarySetting, ReachesTheCardAndReadsBack) {
  // 0.625 is exact in binary, so an exact comparison holds for the trip to the card and back.
  EXPECT_EQ(GetParam().put(arbitrary_, 0.625), kSuccess);
  EXPECT_EQ(mainframe_.Setting(test::kSlot, GetParam().key, GetParam().channel).AsDouble(), 0.625);
  double value = 0;
  EXPECT_EQ(GetParam().get(arbitrary_, &value), kSuccess);
  EXPECT_EQ(value, 0.625);
  EXPECT_EQ(StatusOf([&] { return GetParam().get(arbitrary_, nullptr); }), kIviNullPointer);
}

// SampleRate is put through its property and the others through put_ methods, so both paths reach
// the card.
INSTANTIATE_TEST_SUITE_P(
    Settings, ArbitrarySetting,
    ::testing::Values(Setting{"Gain", "Arbitrary.Gain", 3,
                              [](LibFgenArbitrary& a, double v) { return a.put_Gain("CH3", v); },
                              [](LibFgenArbitrary& a, double* v) { return a.get_Gain("CH3", v); }},
                      Setting{"Offset", "Arbitrary.Offset", 1,
                              [](LibFgenArbitrary& a, double v) { return a.put_Offset("CH1", v); },
                              [](LibFgenArbitrary& a, double* v) { return a.get_Offset("CH1", v); }},
                      Setting{"SampleRate", "Arbitrary.SampleRate", 0,
                              [](LibFgenArbitrary& a, double v) { return a.SampleRate.Put(v); },
                              [](LibFgenArbitrary& a, double* v) { return a.get_SampleRate(v); }},
                      Setting{"ChannelSampleRate", "Arbitrary.ChannelSampleRate", 8,
                              [](LibFgenArbitrary& a, double v) { return a.put_ChannelSampleRate("CH8", v); },
                              [](LibFgenArbitrary& a, double* v) { return a.get_ChannelSampleRate("CH8", v); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Names and argument names of the call log lines.
class SimulatedWithLog : public ::testing::Test {
 protected:
  // The log file is appended to the eight-channel option string, so every member call is traced.
  void SetUp() override {
    const std::string options = std::string(test::kSimulated8) + ", LogFile=" + log_;
    ASSERT_EQ(fgen_.imp.Initialize("", false, false, options), kSuccess);
  }
  std::string Log() {
    // Buffered lines are flushed before the file is read.
    fgen_.session.GetLogWriter().FlushLog();
    return test::ReadFile(log_);
  }

  test::TempFolder folder_;
  // Declared after folder_, so the path is built from a folder that already exists.
  std::string log_ = (folder_ / "call.log").string();
  test::FgenSession fgen_;
  // Bound after fgen_ is constructed, to the group it publishes.
  LibFgenArbitrary& arbitrary_ = *fgen_.imp.Arbitrary;
};

// The calls' results are not checked; only the log lines they leave are.
TEST_F(SimulatedWithLog, MembersTraceTheirNamesAndArguments) {
  arbitrary_.put_Gain("CH1", 0.5);
  arbitrary_.put_SampleRate(1e6);
  arbitrary_.ClearMemory();
  std::vector<double> samples;
  arbitrary_.Waveform->Retrieve(7, samples);
  arbitrary_.Waveform->Configure("CH2", 3, 1.0, -0.25);
  arbitrary_.Waveform->Clear(4);
  std::vector<std::int32_t> handles;
  std::vector<std::int32_t> loops;
  arbitrary_.Sequence->Retrieve(5, handles, loops);
  arbitrary_.Sequence->put_AsyncAdvance("CH1", true);
  const std::string log = Log();
  // Each line gives the member, four spaces, then its arguments as Name = value, doubles with six
  // decimals and bools as true; a member with no logged arguments ends right after the spaces, as
  // the sequence Retrieve does.
  for (const char* line :
       {"ImpFgenArbitrary::put_Gain    ChannelName = CH1, val = 0.500000\n",
        "ImpFgenArbitrary::put_SampleRate    val = 1000000.000000\n", "ImpFgenArbitrary::ClearMemory    \n",
        "ImpFgenArbitraryWaveform::Retrieve    WfmHandle = 7\n",
        "ImpFgenArbitraryWaveform::Configure    ChannelName = CH2, Handle = 3, Gain = 1.000000, "
        "Offset = -0.250000\n",
        "ImpFgenArbitraryWaveform::Clear    Handle = 4\n", "ImpFgenArbitrarySequence::Retrieve    \n",
        "ImpFgenArbitrarySequence::put_AsyncAdvance    ChannelName = CH1, val = true\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "in\n" << log;
  }
}

}  // namespace
}  // namespace qarn::test
