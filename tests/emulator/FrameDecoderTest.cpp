/*
 * Checks FrameDecoder, which takes stream bytes in chunks of any size through Feed and hands out
 * whole frames through Next, against the output of EncodeFrame. The tests cover frames fed one
 * byte, three bytes or all bytes at a time, a bad marker or length that stays reported on every
 * later Next, and the payload limit of 32767 bytes.
 */
#include <gtest/gtest.h>

#include "emulator/wire/Frame.h"

namespace qarn::test {

using namespace emu;
namespace {

using Bytes = std::vector<std::uint8_t>;
using Result = FrameDecoder::Result;

TEST(FrameDecoderTest, FramesArriveWhateverTheChunking) {
  Bytes stream = EncodeFrame(2, Bytes{1, 2, 3});
  const Bytes empty = EncodeFrame(0, Bytes{});
  stream.insert(stream.end(), empty.begin(), empty.end());
  // Chunk sizes of 1 and 3 split frame headers and payloads across Feed calls. stream.size() feeds
  // both frames at once.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, stream.size()}) {
    FrameDecoder decoder;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      decoder.Feed(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
      Frame frame;
      while (decoder.Next(frame) == Result::kFrame) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u) << chunk;
    EXPECT_EQ(frames[0].channel, 2);
    EXPECT_EQ(frames[0].payload, Bytes({1, 2, 3}));
    EXPECT_TRUE(frames[1].payload.empty());
    // Nothing stays buffered after the last frame, so no partial bytes are left over.
    EXPECT_EQ(decoder.BufferedBytes(), 0u);
  }
}

TEST(FrameDecoderTest, BrokenHeadersFailForGood) {
  struct Case {
    Bytes bytes;
    Result result;
  };
  // 0xB7 differs from the 0xB6 that encoded frames start with. Length bytes 0x80,0x00 give 32768,
  // one more than the largest payload.
  for (const Case& c : {Case{{0xB7, 1, 0, 0}, Result::kBadMarker}, Case{{0xB6, 3, 0x80, 0}, Result::kBadLength}}) {
    FrameDecoder decoder;
    decoder.Feed(c.bytes);
    Frame frame;
    EXPECT_EQ(decoder.Next(frame), c.result);
    decoder.Feed(EncodeFrame(1, Bytes{}));
    // A valid frame fed after the failure is not decoded: the decoder keeps answering the same
    // failure.
    EXPECT_EQ(decoder.Next(frame), c.result);
  }
}

TEST(FrameDecoderTest, LargestPayloadFitsAndOneMoreDoesNot) {
  FrameDecoder decoder;
  decoder.Feed(EncodeFrame(1, Bytes(32767, 7)));
  Frame frame;
  ASSERT_EQ(decoder.Next(frame), Result::kFrame);
  EXPECT_EQ(frame.payload.size(), 32767u);
  // One byte over the limit makes EncodeFrame throw instead of writing a length that does not fit.
  EXPECT_THROW(EncodeFrame(1, Bytes(32768)), std::length_error);
}

}  // namespace
}  // namespace qarn::test
