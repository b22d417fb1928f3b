// Waveforms in the card's memory, against an emulated mainframe.

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "OnCard.h"
#include "emulator/card/FunctionGroups.h"
#include "fgen/arbitrary/WaveformSamples.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using namespace test::card;
using test::ChunkRequest;
using test::OnCard;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Steps of 1/1000 from -1 to 1, both ends included.
std::vector<double> Ramp(std::size_t count) {
  std::vector<double> samples(count);
  // i % 2001 runs from 0 to 2000 and then starts over. For example, i = 1500 gives 0.5 and i =
  // 2001 gives -1 again, so 20000 samples cover the ramp almost ten times.
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<double>(i % 2001) / 1000.0 - 1.0;
  return samples;
}

// One case: the sample count and the offset/count pairs expected both in the write requests and in
// the read requests.
struct RoundTrip {
  std::int32_t samples;
  std::vector<ChunkRequest> chunks;
};

class WaveformRoundTrip : public OnCard, public ::testing::WithParamInterface<RoundTrip> {};

// The same chunk list is expected in both directions. requests[2] is the allocation because a
// create on a generating card first sends the generating query and the abort, as
// CreateStopsAGeneratingCardAndRestartsIt shows. The first int32 of the allocation request is the
// sample count.
TEST_P(WaveformRoundTrip, TravelsInChunksAndReadsBackAsConverted) {
  const std::vector<double> samples = Ramp(static_cast<std::size_t>(GetParam().samples));
  const std::int32_t handle = waveform_.Create(samples);
  EXPECT_EQ(Chunks(kWriteWaveform), GetParam().chunks);
  const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[2].functionId, kAllocateWaveform);
  EXPECT_EQ(test::Int32At(requests[2].payload, 0), GetParam().samples);

  // The card stores the int16 that SampleToWire gives for each sample, not the double.
  std::vector<std::int16_t> expected;
  for (const double sample : samples) expected.push_back(SampleToWire(sample));
  WithCard([&](emu::CardState& card) {
    ASSERT_NE(card.waveforms.Find(handle), nullptr);
    EXPECT_EQ(*card.waveforms.Find(handle), expected);
  });

  // Clearing the log limits Chunks(kReadWaveform) and the rest of the test to the requests of
  // Retrieve.
  mainframe_.ClearLog();
  // The single 42.0 makes the size check fail if Retrieve appends instead of replacing the
  // content.
  std::vector<double> readBack{42.0};
  EXPECT_EQ(waveform_.Retrieve(handle, readBack), kSuccess);
  EXPECT_EQ(Chunks(kReadWaveform), GetParam().chunks);
  ASSERT_EQ(readBack.size(), samples.size());
  // Read-back divides the stored value by 32768, so it matches the converted sample, not the
  // original. For example, 1.0 is stored as 32767 and returns as 0.999969482421875.
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(readBack[i], expected[i] / 32768.0) << i;
}

// A chunk holds at most 8000 samples, and the plan always ends with a chunk shorter than that. So
// 8000 ends with an empty {8000, 0}, 16000 needs three chunks, and 20000 ends with {16000, 4000}.
// Zero samples still send one empty chunk. The name lambda names each case by its sample count.
INSTANTIATE_TEST_SUITE_P(Lengths, WaveformRoundTrip,
                         ::testing::Values(RoundTrip{0, {{0, 0}}}, RoundTrip{1, {{0, 1}}}, RoundTrip{7999, {{0, 7999}}},
                                           RoundTrip{8000, {{0, 8000}, {8000, 0}}},
                                           RoundTrip{8001, {{0, 8000}, {8000, 1}}},
                                           RoundTrip{16000, {{0, 8000}, {8000, 8000}, {16000, 0}}},
                                           RoundTrip{20000, {{0, 8000}, {8000, 8000}, {16000, 4000}}}),
                         [](const auto& info) { return std::to_string(info.param.samples); });

TEST_F(OnCard, FullScaleAndHalfScaleArriveExactly) {
  const std::int32_t handle = waveform_.Create({1.0, -1.0, 0.5, -0.3, -0.00001});
  WithCard([&](emu::CardState& card) {
    EXPECT_THAT(*card.waveforms.Find(handle), ElementsAre(32767, -32768, 16384, -9830, 0));
  });
  std::vector<double> readBack;
  waveform_.Retrieve(handle, readBack);
  EXPECT_THAT(readBack, ElementsAre(0.999969482421875, -1.0, 0.5, -9830 / 32768.0, 0.0));
}

TEST_F(OnCard, ASampleOutsideTheRangeIsRefusedBeforeAnyRequest) {
  const double inf = std::numeric_limits<double>::infinity();
  // The bounds are inclusive: values just past ±1, and both infinities, are refused with
  // kInvalidWaveformData. The empty log shows that the check runs before any request, so the card
  // is not even stopped.
  for (const double outside : {1.0000001, -1.0000001, 2.0, inf, -inf}) {
    EXPECT_EQ(StatusOf([&] { waveform_.Create({0.0, 0.25, outside}); }), kInvalidWaveformData) << outside;
  }
  EXPECT_THAT(Ids(), IsEmpty());
}

// Not a number passes the range check and goes out as 0.
TEST_F(OnCard, NotANumberIsSentAsZero) {
  // Only the NaN in the middle becomes 0; its neighbours convert normally.
  const std::int32_t handle = waveform_.Create({0.5, std::numeric_limits<double>::quiet_NaN(), -0.5});
  WithCard([&](emu::CardState& card) { EXPECT_THAT(*card.waveforms.Find(handle), ElementsAre(16384, 0, -16384)); });
}

TEST_F(OnCard, CreateStopsAGeneratingCardAndRestartsIt) {
  // The fixture leaves the card generating, so a create is wrapped. It checks generation, aborts,
  // allocates, writes, commits, then initiates again, and the card ends up generating.
  waveform_.Create({0.0});
  EXPECT_THAT(Ids(),
              ElementsAre(kQueryGenerating, kAbort, kAllocateWaveform, kWriteWaveform, kCommitWaveform, kInitiate));
  EXPECT_TRUE(mainframe_.Generating(test::kSlot));
}

// The card refuses memory operations while it generates, so each of these
// members only works because it stops the card first.
struct WrappedMember {
  // name becomes the instance name. call gets the library and the handle of a stored waveform,
  // which some members ignore. functionId is the request expected right after the abort.
  const char* name;
  std::function<void(LibFgen&, std::int32_t handle)> call;
  std::uint32_t functionId;
};

class WrappedWaveformMember : public OnCard, public ::testing::WithParamInterface<WrappedMember> {
 protected:
  // The create itself ends by restarting the card, so the card is generating when the member under
  // test runs. Clearing the log leaves Ids() with only that member's requests.
  std::int32_t StoredWaveform() {
    const std::int32_t handle = waveform_.Create({0.25, -0.25});
    mainframe_.ClearLog();
    return handle;
  }
};

// The first pass runs on a generating card and expects a stop and a restart. The second pass first
// marks the card stopped, and then expects only the query, with no abort or initiate, and the card
// left stopped.
TEST_P(WrappedWaveformMember, StopsAndRestartsOnlyAGeneratingCard) {
  const std::int32_t handle = StoredWaveform();
  EXPECT_EQ(StatusOf([&] { GetParam().call(lib_, handle); }), kSuccess);
  std::vector<std::uint32_t> ids = Ids();
  ASSERT_GE(ids.size(), 3u);
  // Only the first three ids and the last one are fixed, because a member may send several
  // requests in between. Retrieve, for example, reads the length and then the chunks.
  EXPECT_THAT(std::vector(ids.begin(), ids.begin() + 3), ElementsAre(kQueryGenerating, kAbort, GetParam().functionId));
  EXPECT_EQ(ids.back(), kInitiate);
  EXPECT_TRUE(mainframe_.Generating(test::kSlot));

  const std::int32_t again = StoredWaveform();
  mainframe_.SetGenerating(test::kSlot, false);
  EXPECT_EQ(StatusOf([&] { GetParam().call(lib_, again); }), kSuccess);
  ids = Ids();
  EXPECT_EQ(ids.front(), kQueryGenerating);
  EXPECT_THAT(ids, ::testing::Not(::testing::Contains(kAbort)));
  EXPECT_THAT(ids, ::testing::Not(::testing::Contains(kInitiate)));
  EXPECT_FALSE(mainframe_.Generating(test::kSlot));
}

// Create and the frequency members ignore the handle they are given. Each instance is named by its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Members, WrappedWaveformMember,
    ::testing::Values(
        WrappedMember{"Create", [](LibFgen& fgen, std::int32_t) { fgen.Arbitrary->Waveform->Create({0.5}); },
                      kAllocateWaveform},
        WrappedMember{"Retrieve",
                      [](LibFgen& fgen, std::int32_t handle) {
                        std::vector<double> samples;
                        fgen.Arbitrary->Waveform->Retrieve(handle, samples);
                      },
                      kWaveformLength},
        WrappedMember{"Clear", [](LibFgen& fgen, std::int32_t handle) { fgen.Arbitrary->Waveform->Clear(handle); },
                      0x6004E},
        WrappedMember{
            "Configure",
            [](LibFgen& fgen, std::int32_t handle) { fgen.Arbitrary->Waveform->Configure("CH1", handle, 1.0, 0.0); },
            0x6004F},
        WrappedMember{"PutFrequency",
                      [](LibFgen& fgen, std::int32_t) { fgen.Arbitrary->Waveform->put_Frequency("CH1", 1e3); },
                      0x6003B},
        WrappedMember{"GetFrequency",
                      [](LibFgen& fgen, std::int32_t) {
                        double frequency = 0;
                        fgen.Arbitrary->Waveform->get_Frequency("CH1", &frequency);
                      },
                      0x6003C},
        WrappedMember{"ClearMemory", [](LibFgen& fgen, std::int32_t) { fgen.Arbitrary->ClearMemory(); }, kClearMemory}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnCard, ARefusedAllocationLeavesTheCardStoppedAndCommitsNothing) {
  // Raising minEntries to 16 makes the card refuse the 10-sample allocation with
  // kCardWaveformTooShort. The log stops at the allocation, with no write, commit or initiate, so
  // the card stays stopped after the failure.
  WithCard([](emu::CardState& card) {
    emu::MemoryLimits limits = card.waveforms.Limits();
    limits.minEntries = 16;
    card.waveforms.SetLimits(limits);
  });
  EXPECT_EQ(StatusOf([&] { waveform_.Create(std::vector<double>(10, 0.0)); }), kCardWaveformTooShort);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kAbort, kAllocateWaveform));
  EXPECT_FALSE(mainframe_.Generating(test::kSlot));
}

TEST_F(OnCard, LimitsAreReportedAndEnforcedByTheCard) {
  WithCard([](emu::CardState& card) {
    // The four getters and the SizeMax property report what the card holds. 20 is not a multiple
    // of the quantum 8, and 72 is a multiple but exceeds maxEntries 64, so each fails on its own
    // check. 24 and 64 fit and use up maxItems 2, so the third create fails with kCardNoWaveforms
    // even though 16 samples fit.
    card.waveforms.SetLimits({.maxItems = 2, .minEntries = 16, .maxEntries = 64, .quantum = 8, .capacity = 1024});
  });
  std::int32_t value = -1;
  EXPECT_EQ(waveform_.get_NumberWaveformsMax(&value), kSuccess);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(waveform_.get_SizeMin(&value), kSuccess);
  EXPECT_EQ(value, 16);
  EXPECT_EQ(waveform_.get_SizeMax(&value), kSuccess);
  EXPECT_EQ(value, 64);
  EXPECT_EQ(waveform_.get_Quantum(&value), kSuccess);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(waveform_.SizeMax.Get(), 64);

  EXPECT_EQ(StatusOf([&] { waveform_.Create(std::vector<double>(20, 0.0)); }), kCardWaveformNotQuantum);
  EXPECT_EQ(StatusOf([&] { waveform_.Create(std::vector<double>(72, 0.0)); }), kCardInvalidValue);
  EXPECT_NE(waveform_.Create(std::vector<double>(24, 0.0)), 0);
  EXPECT_NE(waveform_.Create(std::vector<double>(64, 0.0)), 0);
  EXPECT_EQ(StatusOf([&] { waveform_.Create(std::vector<double>(16, 0.0)); }), kCardNoWaveforms);
}

TEST_F(OnCard, GetListClearAndClearMemory) {
  const std::int32_t first = waveform_.Create({0.1});
  const std::int32_t second = waveform_.Create({0.2, 0.3});
  const std::int32_t third = waveform_.Create({0.4});
  // The 99 shows that GetList replaces the list. The handles come back in creation order.
  std::vector<std::int32_t> handles{99};
  EXPECT_EQ(waveform_.GetList(handles), kSuccess);
  EXPECT_THAT(handles, ElementsAre(first, second, third));

  EXPECT_EQ(waveform_.Clear(second), kSuccess);
  // Clearing a handle twice fails the second time with the card's kCardWaveformInvalid.
  EXPECT_EQ(StatusOf([&] { return waveform_.Clear(second); }), kCardWaveformInvalid);
  waveform_.GetList(handles);
  EXPECT_THAT(handles, ElementsAre(first, third));

  EXPECT_EQ(arbitrary_.ClearMemory(), kSuccess);
  waveform_.GetList(handles);
  EXPECT_THAT(handles, IsEmpty());
}

TEST_F(OnCard, ConfigureSelectsTheWaveformWithGainAndOffset) {
  // Configure both selects the waveform on the card and stores the handle in the cache for that
  // channel. The gain and offset it is given can then be read back.
  const std::int32_t handle = waveform_.Create({0.1, 0.2});
  EXPECT_EQ(waveform_.Configure("CH2", handle, 0.5, 0.25), kSuccess);
  std::int32_t selected = 0;
  EXPECT_EQ(waveform_.get_Handle("CH2", &selected), kSuccess);
  EXPECT_EQ(selected, handle);
  EXPECT_EQ(fgen_.State().caches.arbitraryWaveformHandle.at("CH2"), handle);
  double gain = 0;
  double offset = 0;
  arbitrary_.get_Gain("CH2", &gain);
  arbitrary_.get_Offset("CH2", &offset);
  EXPECT_EQ(gain, 0.5);
  EXPECT_EQ(offset, 0.25);

  // A waveform that a channel plays stays.
  EXPECT_EQ(StatusOf([&] { return waveform_.Clear(handle); }), kCardWaveformInUse);
  // handle + 100 names no stored waveform, so the card refuses it.
  EXPECT_EQ(StatusOf([&] { return waveform_.Configure("CH2", handle + 100, 1.0, 0.0); }), kCardWaveformInvalid);
  // Clearing the memory deselects it.
  EXPECT_EQ(arbitrary_.ClearMemory(), kSuccess);
  // After ClearMemory, the channel's handle reads 0 again.
  waveform_.get_Handle("CH2", &selected);
  EXPECT_EQ(selected, 0);
}

TEST_F(OnCard, AnUnknownChannelSendsNothing) {
  // CH9 is refused before any request, so nothing reaches the card.
  EXPECT_EQ(StatusOf([&] { return waveform_.Configure("CH9", 1, 1.0, 0.0); }), kIviUnknownChannelName);
  EXPECT_THAT(Ids(), IsEmpty());
}

TEST_F(OnCard, FrequencyGoesToTheCardAndTheCache) {
  // The put stores 2500 in the card's setting for channel 3. Zeroing the cache by hand then shows
  // that the get reads the card and writes the cache again, rather than answering from the cache.
  EXPECT_EQ(waveform_.put_Frequency("CH3", 2500.0), kSuccess);
  EXPECT_EQ(mainframe_.Setting(test::kSlot, "ArbitraryWaveform.Frequency", 3).AsDouble(), 2500.0);
  fgen_.State().caches.arbitraryWaveformFrequency["CH3"] = 0;
  double frequency = 0;
  EXPECT_EQ(waveform_.get_Frequency("CH3", &frequency), kSuccess);
  EXPECT_EQ(frequency, 2500.0);
  EXPECT_EQ(fgen_.State().caches.arbitraryWaveformFrequency.at("CH3"), 2500.0);
}

TEST_F(OnCard, RetrieveOfAnUnknownWaveformThrowsTheCardsStatusAndKeepsTheOutput) {
  // The card's status for handle 12345 comes out of Retrieve, and samples keeps its {0.5}. After
  // this failure the card is left stopped, not restarted.
  std::vector<double> samples{0.5};
  EXPECT_EQ(StatusOf([&] { return waveform_.Retrieve(12345, samples); }), kCardWaveformInvalid);
  EXPECT_THAT(samples, ElementsAre(0.5));
  EXPECT_FALSE(mainframe_.Generating(test::kSlot));
}

TEST_F(OnCard, ABrokenReadBackReplyIsAnErrorNotACrash) {
  const std::int32_t handle = waveform_.Create(Ramp(100));
  // Each pass corrupts the array count of one kReadWaveform reply. Retrieve must then end with a
  // negative status. SetGenerating puts the card back into generating, because the failed call
  // leaves it stopped.
  for (const emu::FaultKind kind : {emu::FaultKind::kHugeArrayCount, emu::FaultKind::kNegativeArrayCount}) {
    mainframe_.InjectFault({{kind}, kReadWaveform, 1});
    std::vector<double> samples;
    EXPECT_LT(StatusOf([&] { return waveform_.Retrieve(handle, samples); }), 0) << static_cast<int>(kind);
    mainframe_.SetGenerating(test::kSlot, true);
  }
}

// A card whose replies do not add up.
class MalformedCard : public OnCard {
 protected:
  // The table has the system and generation functions plus three memory functions whose replies do
  // not add up. The waveform length is -5. The sequence length is 3, but the sequence reply
  // carries three handles and only two loop counts.
  static emu::CardFunctions Functions() {
    emu::CardFunctions functions;
    emu::RegisterSystemFunctions(functions);
    emu::RegisterGenerationFunctions(functions);
    functions.Add(kWaveformLength, "%4", "%4 %4", [](emu::CardState&, const emu::Call&) {
      return emu::Items{emu::Item::Int32(0), emu::Item::Int32(-5)};
    });
    functions.Add(kSequenceLength, "%4", "%4 %4", [](emu::CardState&, const emu::Call&) {
      return emu::Items{emu::Item::Int32(0), emu::Item::Int32(3)};
    });
    functions.Add(kReadSequence, "%4 %4 %4", "%4 %a4 %a4", [](emu::CardState&, const emu::Call&) {
      const std::int32_t handles[] = {1, 2, 3};
      const std::int32_t loops[] = {1, 2};
      return emu::Items{emu::Item::Int32(0), emu::Item::Int32s(handles), emu::Item::Int32s(loops)};
    });
    return functions;
  }
  // The table replaces the default card functions for every test of this fixture.
  MalformedCard() : OnCard(Functions()) {}
};

TEST_F(MalformedCard, ANegativeWaveformLengthIsAMalformedReply) {
  std::vector<double> samples{0.5};
  // A negative length is refused as kRpcArgumentMismatch. The log ends at kWaveformLength, so no
  // chunk is read.
  EXPECT_EQ(StatusOf([&] { return waveform_.Retrieve(1, samples); }), kRpcArgumentMismatch);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kAbort, kWaveformLength));
}

// Handles and loop counts come in pairs: lists of different lengths are
// refused rather than paired past the shorter one.
TEST_F(MalformedCard, SequenceListsOfDifferentLengthsAreAMalformedReply) {
  std::vector<std::int32_t> handles;
  std::vector<std::int32_t> loops;
  EXPECT_EQ(StatusOf([&] { return sequence_.Retrieve(1, handles, loops); }), kRpcArgumentMismatch);
  EXPECT_THAT(Ids(), ElementsAre(kQueryGenerating, kAbort, kSequenceLength, kReadSequence));
  // Whatever Retrieve leaves behind after the failure, the two outputs keep equal sizes.
  EXPECT_EQ(handles.size(), loops.size());
}

}  // namespace
}  // namespace qarn::test
