/*
 * Checks the wire format codec. A Format built from a text of % specifiers encodes Items to
 * big-endian bytes and decodes those bytes back, either by copying arrays or by viewing the
 * payload. It can also put headroom in front of the encoded bytes. Malformed format texts throw
 * std::invalid_argument, and payloads that do not match are refused with an error text. Complete
 * pads a short item list with zeros, and the Item accessors convert values as the cases below
 * trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "emulator/wire/Format.h"

namespace qarn::test {

using namespace emu;
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FormatTest, EncodesBigEndianItems) {
  struct Case {
    const char* format;
    Items items;
    Bytes wire;
  };
  const std::int16_t samples[] = {32767, -32768};
  const double halves[] = {1.0};
  // Worked cases: Int32(0x60002) gives 0,6,0,2 and Bool(true) gives one byte 0xFF. "%84" writes
  // the double 1.0 as its low 4-byte word and then its high word. Array forms lead with a 4-byte
  // element count. For "%a1" with "ab" the count is 3 because the trailing NUL is carried, and
  // "%a84" applies the word order to each element.
  const std::vector<Case> cases{
      {"%4 %1", {Item::Int32(0x60002), Item::Bool(true)}, {0, 6, 0, 2, 0xFF}},
      {"%8", {Item::Double(1.0)}, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"%84", {Item::Double(1.0)}, {0, 0, 0, 0, 0x3F, 0xF0, 0, 0}},
      {"%2", {Item::Scalar(2, 0xBEEF)}, {0xBE, 0xEF}},
      {"%a1", {Item::Text("ab")}, {0, 0, 0, 3, 'a', 'b', 0}},
      {"%a2", {Item::Int16s(samples)}, {0, 0, 0, 2, 0x7F, 0xFF, 0x80, 0x00}},
      {"%a84", {Item::Doubles(halves)}, {0, 0, 0, 1, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const Format format(c.format);
    // Each case is checked both ways: encoding must give the exact wire bytes, and decoding those
    // bytes must give back equal items.
    EXPECT_EQ(format.Encode(c.items).bytes, c.wire) << c.format;
    Items decoded;
    std::string error;
    ASSERT_TRUE(format.Decode(c.wire, decoded, error)) << c.format << ": " << error;
    EXPECT_EQ(decoded, c.items) << c.format;
    // Arrays that view the payload read and encode the same.
    Items viewed;
    // c.wire lives in cases for the whole loop, so the items viewed into it can still be compared
    // and re-encoded below.
    ASSERT_TRUE(format.Decode(c.wire, viewed, error, ArrayDecoding::kViewed)) << c.format << ": " << error;
    EXPECT_EQ(viewed, c.items) << c.format;
    // Encoding with headroom 3 must give three zero bytes followed by the same wire image.
    // Bytes(3) supplies those zero bytes.
    Bytes withHeadroom(3);
    withHeadroom.insert(withHeadroom.end(), c.wire.begin(), c.wire.end());
    EXPECT_EQ(format.Encode(viewed, 3).bytes, withHeadroom) << c.format;
  }
}

// A view over a plain int16 array, and a view over one member of a struct array, must compare
// equal to copied arrays, convert through AsInt32s and encode the same bytes.
TEST(ItemTest, ViewsOfStoredValuesEncodeLikeCopiesOfThem) {
  struct Pair {
    std::int32_t first;
    std::int32_t second;
  };
  const std::int16_t samples[] = {1, -2, 0x7FFF};
  const Pair pairs[] = {{7, -1}, {8, 0x12345678}};
  const std::int32_t seconds[] = {-1, 0x12345678};
  const Item viewedSamples = Item::View(ElementView::Native(std::span<const std::int16_t>(samples)));
  // Member picks only Pair::second from each element, so the view yields -1 and 0x12345678,
  // matching seconds.
  const Item viewedSeconds = Item::View(ElementView::Member(std::span<const Pair>(pairs), &Pair::second));
  EXPECT_EQ(viewedSamples, Item::Int16s(samples));
  EXPECT_EQ(viewedSeconds, Item::Int32s(seconds));
  EXPECT_EQ(viewedSeconds.AsInt32s(), std::vector<std::int32_t>(std::begin(seconds), std::end(seconds)));
  const Format format("%a2 %a4");
  EXPECT_EQ(format.Encode({viewedSamples, viewedSeconds}).bytes,
            format.Encode({Item::Int16s(samples), Item::Int32s(seconds)}).bytes);
}

TEST(FormatTest, RefusesPayloadsThatDoNotMatch) {
  struct Case {
    const char* format;
    Bytes wire;
  };
  const std::vector<Case> cases{
      {"%4", {0, 0, 1}},                              // short
      {"%4", {0, 0, 0, 1, 9}},                        // trailing byte
      {"", {0}},                                      // payload for an empty format
      {"%a1", {0, 0, 0}},                             // count cut off
      {"%a1", {0xFF, 0xFF, 0xFF, 0xFF}},              // negative count
      {"%a8", {0x7F, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}},  // count far beyond the payload
      {"%a2", {0, 0, 0, 2, 1, 2, 3}},                 // last element cut
  };
  for (const Case& c : cases) {
    Items items;
    std::string error;
    // Refusal needs both a false return and a non-empty error text.
    EXPECT_FALSE(Format(c.format).Decode(c.wire, items, error)) << c.format;
    EXPECT_FALSE(error.empty());
  }
}

TEST(FormatTest, MalformedFormatTextsThrow) {
  // The accepted texts elsewhere use %1, %2, %4, %8, %84 and their %a forms, separated by spaces.
  // Each text here departs from that and must throw at construction.
  for (const char* text : {"%3", "4", "%", "%a", "%x", "%44", "%a9", "%4%4"}) {
    EXPECT_THROW(Format{text}, std::invalid_argument) << text;
  }
}

TEST(FormatTest, CompletePadsMissingItemsWithZeros) {
  const Format format("%4 %8 %a1");
  Items items{Item::Int32(-1)};
  // The missing %8 and %a1 items become zeros, so the 16 bytes are FF FF FF FF, then eight zero
  // bytes of double, then a zero array count.
  ASSERT_TRUE(format.Complete(items));
  EXPECT_EQ(format.Encode(items).bytes, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Items wrongShape{Item::Int32(0), Item::Int32(0)};
  // An Int32 where %8 expects a double does not fit, and neither do more items than specifiers, so
  // Complete returns false.
  EXPECT_FALSE(format.Complete(wrongShape));
  Items tooMany{Item::Int32(0), Item::Double(0), Item::Text(""), Item::Int32(0)};
  EXPECT_FALSE(format.Complete(tooMany));
}

TEST(ItemTest, AccessorsConvert) {
  // Four bytes 0xFFFFFFFE read as a signed 32-bit value give -2.
  EXPECT_EQ(Item::Scalar(4, 0xFFFFFFFE).AsInt32(), -2);
  EXPECT_TRUE(Item::Byte(1).AsBool());
  EXPECT_FALSE(Item::Byte(0).AsBool());
  EXPECT_TRUE(std::isnan(Item::Double(NAN).AsDouble()));
  // AsText stops at the first NUL, so 'a',0,'b' reads as "a". It also accepts an array without a
  // NUL.
  EXPECT_EQ(Item::Array(1, {'a', 0, 'b'}).AsText(), "a");
  EXPECT_EQ(Item::Array(1, {'a', 'b'}).AsText(), "ab");
  EXPECT_EQ(Item::Scalar(1, 0x1FF).AsByte(), 0xFF) << "masked to the element size";
}

}  // namespace
}  // namespace qarn::test
