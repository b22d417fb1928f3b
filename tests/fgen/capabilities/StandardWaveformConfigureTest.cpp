// StandardWaveform Configure: the group's own setters in their order, ended
// by the first that fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CapabilityFixtures.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::FailureOf;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The order of Configure's requests, and the double caches of the four after
// the waveform.
constexpr std::array<std::uint32_t, 5> kConfigureIds{0x60010, 0x60029, 0x6000E, 0x6002D, 0x6002F};
// Each member pointer here pairs with the same index of Waveform::values and with setter i+1 in
// kConfigureIds, because index 0 of kConfigureIds is the waveform setter, which has its own int
// cache.
constexpr std::array<ChannelCache<double> FgenCaches::*, 4> kDoubleCaches{
    &FgenCaches::standardWaveformAmplitude, &FgenCaches::standardWaveformDCOffset,
    &FgenCaches::standardWaveformFrequency, &FgenCaches::standardWaveformStartPhase};

// Holds the arguments of one Configure call, so that a test case can carry them and replay them on
// any channel.
struct Waveform {
  std::int32_t waveform;
  std::array<double, 4> values;  // amplitude, DC offset, frequency, start phase

  // The values are passed in the order amplitude, DC offset, frequency and start phase, which is
  // the same order as setters 1 to 4 of kConfigureIds.
  LinkStatus Configure(LibFgen& lib, ChannelName channel) const {
    return lib.StandardWaveform->Configure(channel, waveform, values[0], values[1], values[2], values[3]);
  }
};

// Square waveform (code 2) with values the emulated card accepts; the success, unknown-channel and
// uninitialized tests all use it.
constexpr Waveform kSquare{2, {2.0, 0.5, 1000.0, 90.0}};

using ConfigureOnCard = test::OnCard;

// Configure has no duty-cycle argument, so DutyCycleHigh keeps its defaults: 50.0 on the card and
// 0.0 in the cache.
TEST_F(ConfigureOnCard, SendsTheFiveSettersInOrderAndLeavesTheDutyCycleAlone) {
  ASSERT_EQ(kSquare.Configure(lib_, "CH3"), kSuccess);
  EXPECT_THAT(Ids(), ::testing::ElementsAreArray(kConfigureIds));
  const auto setting = [&](const char* key) { return mainframe_.Setting(test::kSlot, key, 3); };
  EXPECT_EQ(setting("StandardWaveform.Waveform").AsInt32(), 2);
  EXPECT_EQ(setting("StandardWaveform.Amplitude").AsDouble(), 2.0);
  EXPECT_EQ(setting("StandardWaveform.DCOffset").AsDouble(), 0.5);
  EXPECT_EQ(setting("StandardWaveform.Frequency").AsDouble(), 1000.0);
  EXPECT_EQ(setting("StandardWaveform.StartPhase").AsDouble(), 90.0);
  EXPECT_EQ(setting("StandardWaveform.DutyCycleHigh").AsDouble(), 50.0) << "the card's default";
  EXPECT_EQ(Caches().standardWaveformDutyCycleHigh.at("CH3"), 0.0) << "the cache's default";
}

// One Configure call in which exactly one argument is a value the emulated card refuses.
struct FailingCase {
  const char* name;
  Waveform waveform;
  std::size_t failing;  // index into kConfigureIds of the setter the card refuses
};

class ConfigureStops : public test::OnCard, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(ConfigureStops, AtTheFirstSetterTheCardRefuses) {
  const FailingCase& c = GetParam();
  const link::QARNException failure = FailureOf([&] { c.waveform.Configure(lib_, "CH1"); });
  EXPECT_EQ(failure.code, kCardInvalidValue);
  EXPECT_EQ(failure.message, "Driver error code 0x80068003 : Invalid value.");
  // The card sees only the setters up to and including the refused one; for failing = 2, that is
  // 0x60010, 0x60029 and 0x6000E.
  EXPECT_THAT(Ids(), ::testing::ElementsAreArray(kConfigureIds.begin(), kConfigureIds.begin() + c.failing + 1));

  // Each setter cached its value before sending; those after the failing
  // one never ran.
  EXPECT_EQ(Caches().standardWaveformWaveform.at("CH1"), c.waveform.waveform);
  for (std::size_t i = 0; i < kDoubleCaches.size(); ++i) {
    // Setter i+1 ran exactly when i+1 <= failing, and the refused setter cached its value before
    // sending. For the DCOffset case (failing = 2) this gives amplitude 2.0, offset 50.0, then 0.0
    // for frequency and phase.
    const double expected = i + 1 <= c.failing ? c.waveform.values[i] : 0.0;
    EXPECT_EQ((Caches().*kDoubleCaches[i]).at("CH1"), expected) << i;
  }

  // The card's error waits in the queue, once.
  std::int32_t code = 0;
  std::string message;
  // The first query takes the card's error off the queue; the second returns kSuccess, which shows
  // the error was queued only once.
  ASSERT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kCardInvalidValue);
  EXPECT_EQ(message, failure.message);
  ASSERT_EQ(lib_.Utility->ErrorQuery(&code, &message), kSuccess);
  EXPECT_EQ(code, kSuccess);
}

// Each case carries its bad value at the index it names (waveform 9, amplitude 100.0, offset 50.0,
// frequency -1.0, phase 720.0), and every other argument matches kSquare's.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigureStops,
                         ::testing::Values(FailingCase{"Waveform", {9, {2.0, 0.5, 1000.0, 90.0}}, 0},
                                           FailingCase{"Amplitude", {2, {100.0, 0.5, 1000.0, 90.0}}, 1},
                                           FailingCase{"DCOffset", {2, {2.0, 50.0, 1000.0, 90.0}}, 2},
                                           FailingCase{"Frequency", {2, {2.0, 0.5, -1.0, 90.0}}, 3},
                                           FailingCase{"StartPhase", {2, {2.0, 0.5, 1000.0, 720.0}}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// As every setter: the waveform is cached under the unknown name, then the
// lookup ends the call before anything is sent.
TEST_F(ConfigureOnCard, AnUnknownChannelStopsAfterTheWaveformCache) {
  EXPECT_EQ(StatusOf([&] { return kSquare.Configure(lib_, "CH9"); }), kIviUnknownChannelName);
  EXPECT_THAT(Ids(), IsEmpty());
  EXPECT_EQ(Caches().standardWaveformWaveform.at("CH9"), 2);
  // Amplitude is the second setter and never ran, so its cache has no entry for CH9 at all.
  EXPECT_FALSE(Caches().standardWaveformAmplitude.contains("CH9"));
}

using ConfigureSimulated = test::Simulated;

TEST_F(ConfigureSimulated, TracesItselfThenEachSetterAndCachesTheValues) {
  ASSERT_EQ(lib_.StandardWaveform->Configure("CH1", 1, 2.0, 0.5, 1000.0, 90.0), kSuccess);
  const std::vector<std::string> members = TracedMembers();
  // Only the last six traced members are compared, so entries traced before this Configure call do
  // not matter.
  ASSERT_GE(members.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(members.end() - 6, members.end()),
              ElementsAre("ImpFgenStandardWaveform::Configure", "ImpFgenStandardWaveform::put_Waveform",
                          "ImpFgenStandardWaveform::put_Amplitude", "ImpFgenStandardWaveform::put_DCOffset",
                          "ImpFgenStandardWaveform::put_Frequency", "ImpFgenStandardWaveform::put_StartPhase"));
  // Configure's own trace entry carries no arguments; only the setters trace the values.
  EXPECT_EQ(TraceOf("ImpFgenStandardWaveform::Configure"), "");
  double frequency = 0;
  // In simulation the getter answers from the cache that put_Frequency filled.
  ASSERT_EQ(lib_.StandardWaveform->get_Frequency("CH1", &frequency), kSuccess);
  EXPECT_EQ(frequency, 1000.0);
  EXPECT_EQ(Caches().standardWaveformDutyCycleHigh.at("CH1"), 0.0);
}

TEST(ConfigureUninitialized, IsRefusedBeforeAnySetterRuns) {
  test::FgenSession fgen;
  // The session was never initialized, so Configure is refused before the waveform setter can
  // cache anything.
  EXPECT_EQ(StatusOf([&] { return kSquare.Configure(fgen.imp, "CH1"); }), kIviNotInitialized);
  EXPECT_TRUE(fgen.State().caches.standardWaveformWaveform.empty());
}

}  // namespace
}  // namespace qarn::test
