// Requests that cannot be framed: refused before anything is written, so no
// header frame is left behind and the sequence count stays where it was.

#include <vector>

#include "link/rpc/RpcFrame.h"
#include "link/rpc/RpcPeerTest.h"

namespace qarn::test {

// The link layer's types by their own names, as in its tests.
using namespace link;
namespace {

using namespace status;

// Every test here runs against one link opened with 2, the same value each expected Frame below is
// built with, and with nothing sent yet.
class RpcRequestTest : public RpcPeerTest {
 protected:
  void SetUp() override {
    RpcPeerTest::SetUp();
    Open({2});
  }
  // Link 0's connection, read only for its outputFill and framesSent counters, which show whether
  // a request left anything buffered or counted.
  const RpcConnection& Connection() const { return *handle->Link(0)->connection; }

  // A later good request still carries sequence count 0 and nothing before it.
  void ExpectCleanWire() {
    // An empty format takes no arguments, so the call returns 0. The 16 bytes are a 12-byte header
    // frame with sequence 0 and procedure 9, then a 4-byte empty data frame.
    ASSERT_EQ(RpcCall(handle.get(), 0, 9, ""), 0);
    ASSERT_EQ(RpcFlush(handle.get()), 0);
    EXPECT_EQ(peer->Receive(16), Join({Frame(2, HeaderPayload(0, 1, 9)), Frame(2, {})}));
    // A leftover frame from an earlier refused request would show up here as extra bytes.
    EXPECT_TRUE(peer->ReceiveAvailable(20).empty());
  }
};

// Elements that convert themselves reach the wire exactly as the same values
// sent from an array would, in a frame that fits the output buffer and in
// one that does not.
TEST_F(RpcRequestTest, ConvertingElementsGoOutLikeAnArray) {
  // 3 elements give a 10-byte data payload (4 bytes of count, then 2 per element), and 3000 give
  // 6004.
  for (const std::int32_t count : {3, 3000}) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(count));
    // i * 7 - 9 gives negative values as well (-9, -2, 5 for three elements), so sign bits must
    // survive the encoding.
    for (std::int32_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 7 - 9);
    RpcElementCodec codec;
    codec.wireSize = 2;
    codec.context = values.data();
    // put may be asked for any run of n elements starting at first, so it indexes from context
    // plus first rather than from zero, and writes each value high byte first.
    codec.put = [](const void* context, std::int32_t first, std::int32_t n, std::uint8_t* out) {
      const auto* from = static_cast<const std::int16_t*>(context) + first;
      for (std::int32_t i = 0; i < n; ++i) {
        // Casting to uint16 before the shift keeps a negative value from being sign-extended; the
        // low byte below comes from plain truncation.
        out[2 * i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(from[i]) >> 8);
        out[2 * i + 1] = static_cast<std::uint8_t>(from[i]);
      }
    };
    // Read on each pass because the sequence word counts frames already sent: 0 on the first pass,
    // 2 on the second, after the first pass's header and data frame.
    const std::uint32_t sent = Connection().framesSent;
    // 2 is the number of arguments taken: the count and the codec.
    ASSERT_EQ(RpcCall(handle.get(), 0, 9, "%a2", &count, &codec), 2);
    ASSERT_EQ(RpcFlush(handle.get()), 0);
    const Bytes expected = Join({Frame(2, HeaderPayload(sent, 1, 9)),
                                 Frame(2, Join({Be32(static_cast<std::uint32_t>(count)), WireElements(values)}))});
    EXPECT_EQ(peer->Receive(expected.size()), expected) << count;
  }
}

// Each refused request must leave the output buffer, the frame counter and the wire exactly as
// they were.
TEST_F(RpcRequestTest, BadRequestsLeaveNothingBehind) {
  const std::int32_t value = 1;
  const std::int16_t shortValue = 1;
  const std::int32_t* missing = nullptr;
  const std::int32_t negative = -1;
  const std::int32_t tooMany = 40000;
  const std::uint8_t byte = 0;
  const std::uint8_t* bytes = &byte;
  const std::int32_t* nullArray = nullptr;
  const std::int32_t one = 1;
  // status holds what the call returned, and result holds what it should have returned.
  struct Case {
    const char* name;
    LinkStatus result;
    LinkStatus status;
  };
  // All sixteen calls run while the array is built, one after another on the same handle, so each
  // later case also shows that earlier refusals left no state behind. Only link 0 exists, so index
  // 3 is unknown. A %a2 count paired with a byte pointer is refused as a mismatch, not converted.
  const Case cases[] = {
      {"%3", kRpcSizeNotSupported, RpcCall(handle.get(), 0, 9, "%3", &value)},
      {"%x", kRpcBadFormat, RpcCall(handle.get(), 0, 9, "%x", &value)},
      {"4", kRpcBadFormat, RpcCall(handle.get(), 0, 9, "4", &value)},
      {"%4 trailing", kRpcBadFormat, RpcCall(handle.get(), 0, 9, "%4 x", &value)},
      {"%", kRpcBadFormat, RpcCall(handle.get(), 0, 9, "%", &value)},
      {"%a without size", kRpcBadFormat, RpcCall(handle.get(), 0, 9, "%a", &one, &bytes)},
      {"wrong type", kRpcArgumentMismatch, RpcCall(handle.get(), 0, 9, "%4", &shortValue)},
      {"too few", kRpcArgumentMismatch, RpcCall(handle.get(), 0, 9, "%4 %4", &value)},
      {"too many", kRpcArgumentMismatch, RpcCall(handle.get(), 0, 9, "%4", &value, &value)},
      {"count not int32", kRpcArgumentMismatch, RpcCall(handle.get(), 0, 9, "%a1", &shortValue, &bytes)},
      {"element size", kRpcArgumentMismatch, RpcCall(handle.get(), 0, 9, "%a2", &one, &bytes)},
      {"null value", kRpcInvalidBuffer, RpcCall(handle.get(), 0, 9, "%4", missing)},
      {"null elements", kRpcInvalidBuffer, RpcCall(handle.get(), 0, 9, "%a4", &one, &nullArray)},
      {"negative count", kRpcSizeNotSupported, RpcCall(handle.get(), 0, 9, "%a1", &negative, &bytes)},
      {"over 32767", kRpcSizeNotSupported, RpcCall(handle.get(), 0, 9, "%a1", &tooMany, &bytes)},
      {"unknown link", kRpcUnknownIndex, RpcCall(handle.get(), 3, 9, "%4", &value)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.result) << c.name;
  EXPECT_EQ(Connection().outputFill, 0);
  EXPECT_EQ(Connection().framesSent, 0);
  // A refusal that had written its header frame or bumped framesSent would show up here as a
  // non-zero sequence word or a stray frame.
  ExpectCleanWire();
}

// A null format is treated like an empty one. framesSent is already 2 before the flush, so both
// frames are counted when the call returns, not when they leave.
TEST_F(RpcRequestTest, EmptyFormatSendsAnEmptyDataFrame) {
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, nullptr), 0);
  EXPECT_EQ(Connection().framesSent, 2);
  ASSERT_EQ(RpcFlush(handle.get()), 0);
  EXPECT_EQ(peer->Receive(16), Join({Frame(2, HeaderPayload(0, 1, 9)), Frame(2, {})}));
}

// "%4" plus 1022 blanks is exactly 1024 characters, so the appended %4 falls at characters 1025
// and 1026, is cut off, and only one argument is taken.
TEST_F(RpcRequestTest, OnlyTheFirst1024FormatCharactersCount) {
  const std::int32_t value = 1;
  std::string format = "%4" + std::string(1022, ' ');
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, (format + "%4").c_str(), &value), 1);
  // Making character 1024 a '%' leaves a lone '%' at the cut, which is a bad format even though a
  // 4 follows it.
  format.back() = '%';
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, (format + "4").c_str(), &value, &value), kRpcBadFormat);
}

TEST_F(RpcRequestTest, ItemsNeedNoBlankBetweenThem) {
  const std::int32_t value = 1;
  const std::uint8_t byte = 2;
  // Each %n item takes one argument even when nothing separates it from the next, so two are
  // taken.
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%4%1", &value, &byte), 2);
  // A second digit after a size other than 8 changes nothing.
  EXPECT_EQ(RpcCall(handle.get(), 0, 9, "%44 %12", &value, &byte), 2);
}

}  // namespace
}  // namespace qarn::test
