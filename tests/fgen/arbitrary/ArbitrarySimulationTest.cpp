// The arbitrary groups in simulation: nothing is sent, the caches answer and
// read-backs are empty.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "fgen/FgenTestSupport.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::IsEmpty;

class SimulatedArbitrary : public ::testing::Test {
 protected:
  // Each test starts from a session initialised in simulation with the kSimulated4 options. The
  // ASSERT in SetUp makes gtest skip the test body if Initialize fails. The three group references
  // are bound when the fixture is constructed, before SetUp runs, so they only need the group
  // objects to exist, not an initialised session.
  void SetUp() override { ASSERT_EQ(fgen_.imp.Initialize("", false, false, test::kSimulated4), kSuccess); }

  test::FgenSession fgen_;
  LibFgenArbitrary& arbitrary_ = *fgen_.imp.Arbitrary;
  LibFgenArbitraryWaveform& waveform_ = *arbitrary_.Waveform;
  LibFgenArbitrarySequence& sequence_ = *arbitrary_.Sequence;
};

// The outputs are filled before each read-back ({0.1, 0.2}, {1}, {4, 5}), so IsEmpty shows that
// the call cleared them rather than leaving them alone. Both creates return handle 0 even for
// 20000 samples, because nothing reaches a card.
TEST_F(SimulatedArbitrary, CreateReturnsHandleZeroAndReadBacksAreEmpty) {
  EXPECT_EQ(waveform_.Create(std::vector<double>(20000, 0.5)), 0);
  EXPECT_EQ(sequence_.Create({1, 2}, {1, 1}), 0);
  std::vector<double> samples{0.1, 0.2};
  EXPECT_EQ(waveform_.Retrieve(1, samples), kSuccess);
  EXPECT_THAT(samples, IsEmpty());
  std::vector<std::int32_t> handles{1};
  std::vector<std::int32_t> loops{1};
  EXPECT_EQ(sequence_.Retrieve(1, handles, loops), kSuccess);
  EXPECT_THAT(handles, IsEmpty());
  EXPECT_THAT(loops, IsEmpty());
  // Assigning {4, 5} inside the argument refills the vector before each GetList. An empty result
  // therefore comes from that call, not from the previous one.
  EXPECT_EQ(waveform_.GetList(handles = {4, 5}), kSuccess);
  EXPECT_THAT(handles, IsEmpty());
  EXPECT_EQ(sequence_.GetList(handles = {4, 5}), kSuccess);
  EXPECT_THAT(handles, IsEmpty());
  EXPECT_EQ(waveform_.Clear(1), kSuccess);
  // Configure with handle 1 succeeds here, although no create returned that handle.
  EXPECT_EQ(sequence_.Configure("CH4", 1, 1.0, 0.0), kSuccess);
  EXPECT_EQ(arbitrary_.ClearMemory(), kSuccess);
}

// The checks that need no card still run in simulation. A sample of -1.5, sequence arrays of
// unequal length, and CH5 (where CH4 works above) each end with their own status.
TEST_F(SimulatedArbitrary, HostChecksStillApply) {
  EXPECT_EQ(StatusOf([&] { waveform_.Create({0.0, -1.5}); }), kInvalidWaveformData);
  EXPECT_EQ(StatusOf([&] { sequence_.Create({1}, {}); }), kSequenceArraysDiffer);
  EXPECT_EQ(StatusOf([&] { return waveform_.Configure("CH5", 1, 1.0, 0.0); }), kIviUnknownChannelName);
}

// These limit getters have no cache, so in simulation they succeed without writing to their
// output. The sentinel 77 survives all eight calls.
TEST_F(SimulatedArbitrary, UncachedGettersLeaveTheirOutputAlone) {
  std::int32_t value = 77;
  // Pointers to member functions let one loop drive each getter with the same output variable.
  for (const auto get : {&LibFgenArbitraryWaveform::get_NumberWaveformsMax, &LibFgenArbitraryWaveform::get_Quantum,
                         &LibFgenArbitraryWaveform::get_SizeMax, &LibFgenArbitraryWaveform::get_SizeMin}) {
    EXPECT_EQ((waveform_.*get)(&value), kSuccess);
  }
  for (const auto get :
       {&LibFgenArbitrarySequence::get_LengthMax, &LibFgenArbitrarySequence::get_LengthMin,
        &LibFgenArbitrarySequence::get_LoopCountMax, &LibFgenArbitrarySequence::get_NumberSequencesMax}) {
    EXPECT_EQ((sequence_.*get)(&value), kSuccess);
  }
  EXPECT_EQ(value, 77);
  // AsyncAdvance is not cached either. The put succeeds, but the next get leaves advance at true,
  // the value it held before the call, instead of reading back false.
  bool advance = true;
  EXPECT_EQ(sequence_.get_AsyncAdvance("CH1", &advance), kSuccess);
  EXPECT_TRUE(advance);
  EXPECT_EQ(sequence_.put_AsyncAdvance("CH1", false), kSuccess);
  EXPECT_EQ(sequence_.get_AsyncAdvance("CH1", &advance), kSuccess);
  EXPECT_TRUE(advance) << "nothing is cached";
}

// value starts at -1 so the first check shows that the get wrote 0.0. After the puts, each get
// returns exactly what was put on that channel, both through the member functions and through the
// SampleRate property.
TEST_F(SimulatedArbitrary, CachedSettingsReadBackWhatWasSet) {
  double value = -1;
  EXPECT_EQ(arbitrary_.get_Gain("CH2", &value), kSuccess);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(arbitrary_.put_Gain("CH2", 0.8), kSuccess);
  EXPECT_EQ(arbitrary_.put_Offset("CH2", -0.1), kSuccess);
  EXPECT_EQ(arbitrary_.SampleRate.Put(2e6), kSuccess);
  EXPECT_EQ(arbitrary_.put_ChannelSampleRate("CH3", 1e5), kSuccess);
  EXPECT_EQ(waveform_.put_Frequency("CH4", 440.0), kSuccess);
  EXPECT_EQ(arbitrary_.get_Gain("CH2", &value), kSuccess);
  EXPECT_EQ(value, 0.8);
  EXPECT_EQ(arbitrary_.get_Offset("CH2", &value), kSuccess);
  EXPECT_EQ(value, -0.1);
  EXPECT_EQ(arbitrary_.SampleRate.Get(), 2e6);
  EXPECT_EQ(arbitrary_.get_ChannelSampleRate("CH3", &value), kSuccess);
  EXPECT_EQ(value, 1e5);
  EXPECT_EQ(waveform_.get_Frequency("CH4", &value), kSuccess);
  EXPECT_EQ(value, 440.0);
  // A channel with no configured waveform reads back handle 0, which overwrites the 5.
  std::int32_t handle = 5;
  EXPECT_EQ(waveform_.get_Handle("CH1", &handle), kSuccess);
  EXPECT_EQ(handle, 0);
}

// The session is never initialised, yet its groups can already be reached. A call that throws
// (Create) and calls whose status is returned both end with kIviNotInitialized.
TEST_F(SimulatedArbitrary, NothingWorksBeforeInitialize) {
  test::FgenSession fresh;
  LibFgenArbitraryWaveform& waveform = *fresh.imp.Arbitrary->Waveform;
  EXPECT_EQ(StatusOf([&] { waveform.Create({0.0}); }), kIviNotInitialized);
  std::vector<std::int32_t> handles;
  EXPECT_EQ(StatusOf([&] { return fresh.imp.Arbitrary->Sequence->GetList(handles); }), kIviNotInitialized);
  EXPECT_EQ(StatusOf([&] { return fresh.imp.Arbitrary->ClearMemory(); }), kIviNotInitialized);
}

}  // namespace
}  // namespace qarn::test
