// Sequences in the card's memory, against an emulated mainframe.

#include <vector>

#include "OnCard.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using namespace test::card;
using test::ChunkRequest;
using test::OnCard;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The status the emulated card returns for a loop count above its limit, kept as the card's raw
// code.
constexpr LinkStatus kCardRepeatCountOutOfRange = link::ToStatus(0x8006801F);

// Two waveforms are created before each test and the mainframe log is then cleared, so Ids and
// Chunks show only the test's own requests.
class OnCardWithWaveforms : public OnCard {
 protected:
  void SetUp() override {
    OnCard::SetUp();
    first_ = waveform_.Create({0.5, -0.5});
    second_ = waveform_.Create({0.25});
    mainframe_.ClearLog();
  }
  std::int32_t first_ = 0;
  std::int32_t second_ = 0;
};

// A list the driver must refuse on the host: handle and loop arrays and the expected status.
struct Refusal {
  const char* name;
  std::vector<std::int32_t> handles;
  std::vector<std::int32_t> loops;
  LinkStatus status;
};

class SequenceHostChecks : public OnCardWithWaveforms, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SequenceHostChecks, RefuseBeforeAnyRequest) {
  EXPECT_EQ(StatusOf([&] { sequence_.Create(GetParam().handles, GetParam().loops); }), GetParam().status);
  // An empty request log shows that the refusal came before anything reached the mainframe.
  EXPECT_THAT(Ids(), IsEmpty());
}

// 65536 is one past the 65535 that LoopCountMax reports, so it is refused on the host while 65535
// travels.
INSTANTIATE_TEST_SUITE_P(Lists, SequenceHostChecks,
                         ::testing::Values(Refusal{"LengthsDiffer", {1, 2}, {1}, kSequenceArraysDiffer},
                                           Refusal{"Empty", {}, {}, kInvalidLoopCount},
                                           Refusal{"NegativeLoops", {1, 1}, {1, -1}, kInvalidLoopCount},
                                           Refusal{"TooManyLoops", {1}, {65536}, kInvalidLoopCount}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entry count and the expected chunk requests as start and count; for 3000 entries that is 2048
// from 0 and 952 from 2048.
struct SequenceLength {
  std::int32_t entries;
  std::vector<ChunkRequest> chunks;
};

class SequenceRoundTrip : public OnCardWithWaveforms, public ::testing::WithParamInterface<SequenceLength> {};

TEST_P(SequenceRoundTrip, TravelsInChunksOf2048) {
  std::vector<std::int32_t> handles;
  std::vector<std::int32_t> loops;
  for (std::int32_t i = 0; i < GetParam().entries; ++i) {
    // Every third entry uses first_ and the rest use second_; even entries loop i times and odd
    // entries 65535, so 0 and the maximum both travel.
    handles.push_back(i % 3 == 0 ? first_ : second_);
    loops.push_back(i % 2 == 0 ? i : 65535);
  }
  const std::int32_t sequence = sequence_.Create(handles, loops);
  EXPECT_EQ(Chunks(kWriteSequence), GetParam().chunks);
  // The last request is an initiate, so creating a sequence leaves the card generating.
  EXPECT_EQ(Ids().back(), kInitiate);

  mainframe_.ClearLog();
  // The output vectors start with the wrong sizes and contents, so Retrieve must resize and
  // overwrite both.
  std::vector<std::int32_t> handlesBack{7};
  std::vector<std::int32_t> loopsBack{7, 7};
  EXPECT_EQ(sequence_.Retrieve(sequence, handlesBack, loopsBack), kSuccess);
  EXPECT_EQ(Chunks(kReadSequence), GetParam().chunks);
  EXPECT_EQ(handlesBack, handles);
  EXPECT_EQ(loopsBack, loops);
}

// A length that is an exact multiple of 2048 ends with an empty chunk: 2048 entries go as 2048
// from 0, then 0 from 2048.
INSTANTIATE_TEST_SUITE_P(Lengths, SequenceRoundTrip,
                         ::testing::Values(SequenceLength{1, {{0, 1}}}, SequenceLength{2048, {{0, 2048}, {2048, 0}}},
                                           SequenceLength{2049, {{0, 2048}, {2048, 1}}},
                                           SequenceLength{3000, {{0, 2048}, {2048, 952}}}),
                         [](const auto& info) { return std::to_string(info.param.entries); });

TEST_F(OnCardWithWaveforms, TheCardChecksHandlesAndItsLoopCountLimit) {
  // The card's limit is lowered to 100, so 101 passes the host's 65535 check and is refused by the
  // card.
  WithCard([](emu::CardState& card) { card.sequenceLoopCountMax = 100; });
  std::int32_t value = 0;
  EXPECT_EQ(sequence_.get_LoopCountMax(&value), kSuccess);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(StatusOf([&] { sequence_.Create({first_}, {101}); }), kCardRepeatCountOutOfRange);
  EXPECT_FALSE(mainframe_.Generating(test::kSlot)) << "a failed create leaves the card stopped";
  // Handle 9999 names no waveform on the card.
  EXPECT_EQ(StatusOf([&] { sequence_.Create({first_, 9999}, {1, 1}); }), kCardWaveformInvalid);
  // A loop count of 0 is accepted and yields a non-zero handle.
  EXPECT_NE(sequence_.Create({first_}, {0}), 0);
}

TEST_F(OnCard, LimitGettersReportTheCardsSequenceMemory) {
  std::int32_t value = 0;
  EXPECT_EQ(sequence_.get_LengthMax(&value), kSuccess);
  EXPECT_EQ(value, 16384);
  EXPECT_EQ(sequence_.get_LengthMin(&value), kSuccess);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(sequence_.get_NumberSequencesMax(&value), kSuccess);
  EXPECT_EQ(value, 256);
  EXPECT_EQ(sequence_.LoopCountMax.Get(), 65535);
  // Each of the four limit reads sends one request, in call order.
  EXPECT_THAT(Ids(), ElementsAre(0x6003F, 0x60040, 0x6003D, 0x6003E));
}

TEST_F(OnCardWithWaveforms, SequencesHoldTheirWaveformsAndChannelsHoldTheirSequences) {
  const std::int32_t one = sequence_.Create({first_, second_}, {1, 2});
  const std::int32_t two = sequence_.Create({second_}, {3});
  std::vector<std::int32_t> list;
  EXPECT_EQ(sequence_.GetList(list), kSuccess);
  EXPECT_THAT(list, ElementsAre(one, two));

  // first_ is part of sequence one, so the card refuses to clear it.
  EXPECT_EQ(StatusOf([&] { return waveform_.Clear(first_); }), kCardWaveformInUse);
  // Configuring CH4 with sequence two writes the gain into the card's channel 4 setting and puts
  // sequence two in use.
  EXPECT_EQ(sequence_.Configure("CH4", two, 0.75, -0.1), kSuccess);
  EXPECT_EQ(mainframe_.Setting(test::kSlot, "Arbitrary.Gain", 4).AsDouble(), 0.75);
  EXPECT_EQ(StatusOf([&] { return sequence_.Clear(two); }), kCardSequenceInUse);
  // Sequence one is on no channel, so it clears, and clearing it frees first_.
  EXPECT_EQ(sequence_.Clear(one), kSuccess);
  EXPECT_EQ(waveform_.Clear(first_), kSuccess);
  // A cleared handle is invalid from then on.
  EXPECT_EQ(StatusOf([&] { return sequence_.Clear(one); }), kCardSequenceInvalid);
  sequence_.GetList(list);
  EXPECT_THAT(list, ElementsAre(two));
}

TEST_F(OnCard, AsyncAdvanceIsAChannelSettingOfTheCard) {
  EXPECT_EQ(sequence_.put_AsyncAdvance("CH3", true), kSuccess);
  // AsyncAdvance is stored per channel on the card, so CH2 still reads false.
  EXPECT_TRUE(mainframe_.Setting(test::kSlot, "ArbitrarySequence.AsyncAdvance", 3).AsBool());
  bool advance = false;
  EXPECT_EQ(sequence_.get_AsyncAdvance("CH3", &advance), kSuccess);
  EXPECT_TRUE(advance);
  EXPECT_EQ(sequence_.get_AsyncAdvance("CH2", &advance), kSuccess);
  EXPECT_FALSE(advance);
  EXPECT_EQ(StatusOf([&] { return sequence_.get_AsyncAdvance("CH2", nullptr); }), kIviNullPointer);
}

}  // namespace
}  // namespace qarn::test
