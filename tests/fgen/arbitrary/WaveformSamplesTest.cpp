// Sample conversion and the chunk plan, without a card.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fgen/arbitrary/ArbitraryMemory.h"
#include "fgen/arbitrary/WaveformSamples.h"
#include "support/ParamName.h"

namespace qarn::test {

using namespace fgen;
namespace {

using ::testing::ElementsAre;

// One case: a sample and the int16 that SampleToWire must give for it.
struct Conversion {
  double sample;
  std::int16_t wire;
};

class SampleConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(SampleConversion, TruncatesTowardsZeroAndKeepsFullScaleInRange) {
  EXPECT_EQ(SampleToWire(GetParam().sample), GetParam().wire);
}

// -0.0 and NaN of either sign give 0. 0.99999 * 32768 is about 32767.67, which truncates to 32767,
// and the same value negated gives -32767. Each case is named after its sample through ParamName.
INSTANTIATE_TEST_SUITE_P(Samples, SampleConversion,
                         ::testing::Values(Conversion{1.0, 32767}, Conversion{-1.0, -32768}, Conversion{0.5, 16384},
                                           Conversion{-0.5, -16384}, Conversion{0.0, 0}, Conversion{-0.0, 0},
                                           // 0.3 * 32768 = 9830.4 and -9830.4: the fraction goes, towards zero.
                                           Conversion{0.3, 9830}, Conversion{-0.3, -9830},
                                           // Less than one step either way is 0, not -1.
                                           Conversion{-0.00001, 0}, Conversion{0.00001, 0},
                                           Conversion{-0.99999, -32767}, Conversion{0.99999, 32767},
                                           Conversion{std::numeric_limits<double>::quiet_NaN(), 0},
                                           Conversion{-std::numeric_limits<double>::quiet_NaN(), 0}),
                         [](const auto& info) { return qarn::test::ParamName("Sample", info.param.sample); });

// 32767 / 32768 = 1 - 1/32768 = 0.999969482421875, so full scale never reads back as exactly 1.0.
// -32768 reads back as exactly -1.0.
TEST(SampleConversion, ReadBackDividesBy32768) {
  EXPECT_EQ(SampleFromWire(32767), 0.999969482421875);
  EXPECT_EQ(SampleFromWire(-32768), -1.0);
  EXPECT_EQ(SampleFromWire(16384), 0.5);
  EXPECT_EQ(SampleFromWire(-1), -1.0 / 32768);
}

// Both bounds are inclusive, NaN is accepted, and an empty list counts as in range.
TEST(SampleRange, RefusesOnlyWhatLiesOutsideMinusOneToOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(SamplesInRange(std::vector<double>{-1.0, 1.0, 0.0, nan}));
  EXPECT_TRUE(SamplesInRange(std::vector<double>{}));
  for (const double outside : {1.0000001, -1.0000001, inf, -inf}) {
    EXPECT_FALSE(SamplesInRange(std::vector<double>{0.0, outside, 0.0})) << outside;
  }
}

// Waveforms are converted and checked several samples at a time; every
// position of a block and of the tail after it must give what one sample does.
TEST(SampleBlocks, ConvertEachSampleAsAloneAtEveryPosition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values{1.0, -1.0, 0.3,  -0.3, -0.0, 0.99999, -0.00001,
                                   nan, 1.5,  -1.5, inf,  -inf, 1e300,   -1e300};
  for (const double value : values) {
    // A run of 19 samples is not a multiple of any count from 2 to 18, so whatever number of
    // samples is handled together, some positions land in the tail. Each value is tried at all 19
    // positions.
    for (std::size_t at = 0; at < 19; ++at) {
      std::vector<double> samples(19, 0.25);
      samples[at] = value;
      // Two bytes per sample, high byte first. For example, 16384 is 0x4000 and goes out as 0x40
      // then 0x00.
      std::vector<std::uint8_t> wire(2 * samples.size());
      PutSamples(samples.data(), static_cast<std::int32_t>(samples.size()), wire.data());
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto expected = static_cast<std::uint16_t>(SampleToWire(samples[i]));
        ASSERT_EQ(wire[2 * i], expected >> 8) << value << " at " << at << ", sample " << i;
        ASSERT_EQ(wire[2 * i + 1], expected & 0xFF) << value << " at " << at << ", sample " << i;
      }
      // NaN is neither below -1 nor above 1, so it counts as in range here too, just as
      // SamplesInRange treats it alone.
      EXPECT_EQ(SamplesInRange(samples), !(value < -1.0 || value > 1.0)) << value << " at " << at;
    }
  }
}

// Read back the same way: every wire value at every position of a block and
// of the tail gives what it gives alone.
TEST(SampleBlocks, ReadEachWireValueAsAloneAtEveryPosition) {
  // 0x0180 goes out as the bytes 0x01 and 0x80, and -0x0180 as 0xFE and 0x80.
  for (const std::int16_t value : {std::int16_t{0}, std::int16_t{1}, std::int16_t{-1}, std::int16_t{32767},
                                   std::int16_t{-32768}, std::int16_t{0x0180}, std::int16_t{-0x0180}}) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::vector<std::int16_t> values(19, 0x1234);
      values[at] = value;
      std::vector<std::uint8_t> wire;
      for (const std::int16_t v : values) {
        wire.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
        wire.push_back(static_cast<std::uint8_t>(v));
      }
      // -9.0 lies outside anything a wire value can give, so a slot that GetSamples skips fails
      // the comparison.
      std::vector<double> samples(values.size(), -9.0);
      GetSamples(wire.data(), static_cast<std::int32_t>(values.size()), samples.data());
      for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(samples[i], SampleFromWire(values[i])) << value << " at " << at << ", sample " << i;
      }
    }
  }
}

// One plan: a sample count and the offset/count pairs expected from ForEachChunk.
struct Plan {
  std::int32_t count;
  std::vector<std::pair<std::int32_t, std::int32_t>> chunks;
};

class ChunkPlan : public ::testing::TestWithParam<Plan> {};

TEST_P(ChunkPlan, EndsWithAnEmptyChunkAfterAFullOne) {
  std::vector<std::pair<std::int32_t, std::int32_t>> chunks;
  // With 2048 per chunk, the last chunk is always shorter than 2048. It is empty when the count is
  // a multiple, so 4096 gives three chunks, and 0 gives a single empty chunk.
  ForEachChunk(GetParam().count, 2048, [&](const Chunk& chunk) { chunks.emplace_back(chunk.offset, chunk.count); });
  EXPECT_EQ(chunks, GetParam().chunks);
}

INSTANTIATE_TEST_SUITE_P(Counts, ChunkPlan,
                         ::testing::Values(Plan{0, {{0, 0}}}, Plan{1, {{0, 1}}}, Plan{2047, {{0, 2047}}},
                                           Plan{2048, {{0, 2048}, {2048, 0}}}, Plan{2049, {{0, 2048}, {2048, 1}}},
                                           Plan{4096, {{0, 2048}, {2048, 2048}, {4096, 0}}}),
                         [](const auto& info) { return qarn::test::ParamName("Samples", info.param.count); });

}  // namespace
}  // namespace qarn::test
