// A card whose replies lack items, and a card that reports no channel: no
// call may take such a reply as a success, and Initialize refuses the card.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FgenTestSupport.h"
#include "emulator/Mainframe.h"
#include "emulator/card/FunctionGroups.h"
#include "emulator/wire/FunctionIds.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "support/Eventually.h"
#include "support/PollCounter.h"
#include "support/SocketCallCounter.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::IsEmpty;

// Slot the card sits in; every claim check and the channel of every request below refer to it.
constexpr int kSlot = 2;
// The same id as the get_Value row in the shared support header, so faulting it spoils the replies
// of Output->get_Value.
constexpr std::uint32_t kGetValue = 0x60028;
// No card function answers it: the card refuses with a bare status.
constexpr std::uint32_t kUnknownToTheCard = 0x6F0FF;
// A row on the refused id, so the member pattern's Get can be driven against a card that answers
// with a bare status.
constexpr ChannelMember<double> kRefusedRow{"Probe::refused", kUnknownToTheCard};

// With scan set no Slots list is passed, so Initialize must find the card by itself; the
// module-type cases run this way because that reply is read while scanning.
std::string Options(bool scan = false) {
  return std::string("Simulate=False, QueryInstrStatus=False") + (scan ? "" : ", DriverSetup = Slots=(2)");
}

// Like the shared fixture, but with the card functions a test chooses and no Initialize in SetUp,
// so each test can check how Initialize fails. The destructor fails the test on any protocol
// violation the emulator saw.
class BadReplies : public ::testing::Test {
 protected:
  explicit BadReplies(emu::CardFunctions functions = emu::DefaultCardFunctions())
      : mainframe_({.cards = {{kSlot, "mq5400_7108"}}, .cardFunctions = std::move(functions)}) {
    mainframe_.Start();
  }
  ~BadReplies() override { EXPECT_THAT(mainframe_.Violations(), IsEmpty()); }

  // Gives the status whether Initialize returns it or throws it.
  LinkStatus Initialize(bool scan = false) {
    return StatusOf([&] {
      return lib_.Initialize("TCPIP0::" + mainframe_.Host() + "::inst0::INSTR", false, false, Options(scan));
    });
  }
  // A refused Initialize must give the expected status, leave the implementation uninitialised and
  // leave the slot with no claim holder (0).
  void ExpectRefusedAndReleased(LinkStatus expected) {
    EXPECT_EQ(Initialize(), expected);
    EXPECT_FALSE(fgen_.State().IsInitialized());
    EXPECT_EQ(mainframe_.ClaimHolder(kSlot), 0u);
  }

  emu::Mainframe mainframe_;
  test::FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

// Short(n) drops the last n bytes of a reply's data: the empty self-test reply is 13 bytes, so
// Short(9) leaves only its 4-byte status; the value reply is a 4-byte status and an 8-byte double,
// so Short(12) removes all 12.
emu::Fault Short(std::int64_t bytes) { return {emu::FaultKind::kShortData, bytes}; }
// A reply header that carries no data bytes.
const emu::Fault kHeaderOnly{emu::FaultKind::kHeaderWithoutData};

// Selects the call a case makes; the value is the index into the calls array in the test, so the
// two orders must match.
enum class Member { kValue, kSelfTest, kSerialNumber, kRefused };

struct MemberCase {
  const char* name;
  Member member;
  std::uint32_t functionId;
  emu::Fault fault;
  LinkStatus expected;
};

class MemberReplies : public BadReplies, public ::testing::WithParamInterface<MemberCase> {};

// The caller's outputs keep what they held: nothing half-read reaches them.
TEST_P(MemberReplies, GiveTheirStatusAndLeaveTheOutputs) {
  ASSERT_EQ(Initialize(), kSuccess);
  // A nonzero result and an empty message, so the reply has a known size and a half-read result
  // would show in the sentinel.
  mainframe_.WithCard(kSlot, [](emu::CardState& card) {
    card.selfTestResult = 5;
    card.selfTestMessage.clear();  // "%4 %4 %a1" of 13 bytes: the status and 9 more
  });
  // Spoils the replies of one function id; ClearFaults below lifts it so the follow-up call can
  // succeed.
  mainframe_.FaultFunction(GetParam().functionId, GetParam().fault);
  // Sentinels: a failed call that still wrote an output would change them.
  double value = 7.5;
  std::int32_t result = -3;
  std::string text = "kept";
  const std::function<LinkStatus()> calls[] = {
      [&] { return lib_.Output->get_Value("CH1", &value); },
      [&] { return lib_.Utility->SelfTest(&result, &text); },
      [&] { return lib_.Platform->get_SerialNumber(&text); },
      [&] { return fgen_.Card().Get(kRefusedRow, "CH1", &value); },
  };
  // The calls array is built here so that every case runs the same checks and differs only in
  // which call is made.
  EXPECT_EQ(StatusOf(calls[static_cast<int>(GetParam().member)]), GetParam().expected);
  EXPECT_EQ(value, 7.5);
  EXPECT_EQ(result, -3);
  if (GetParam().member == Member::kSelfTest) {
    EXPECT_EQ(text, "kept");
  }
  // The connection is still in step: the next call works.
  mainframe_.ClearFaults();
  EXPECT_EQ(StatusOf([&] { return lib_.Output->get_Value("CH1", &value); }), kSuccess);
}

// Every short or header-only reply gives kRpcArgumentMismatch; only the refused case keeps the
// card's own status.
INSTANTIATE_TEST_SUITE_P(
    Faults, MemberReplies,
    ::testing::Values(
        MemberCase{"ValueHeaderOnly", Member::kValue, kGetValue, kHeaderOnly, kRpcArgumentMismatch},
        MemberCase{"ValueOneByteShort", Member::kValue, kGetValue, Short(1), kRpcArgumentMismatch},
        MemberCase{"ValueFourBytesShort", Member::kValue, kGetValue, Short(4), kRpcArgumentMismatch},
        MemberCase{"ValueEmptyData", Member::kValue, kGetValue, Short(12), kRpcArgumentMismatch},
        MemberCase{"SelfTestStatusOnly", Member::kSelfTest, emu::fid::kSelfTest, Short(9), kRpcArgumentMismatch},
        MemberCase{"SelfTestHeaderOnly", Member::kSelfTest, emu::fid::kSelfTest, kHeaderOnly, kRpcArgumentMismatch},
        MemberCase{"SerialNumberHeaderOnly", Member::kSerialNumber, emu::fid::kSerialAndModel, kHeaderOnly,
                   kRpcArgumentMismatch},
        MemberCase{"SerialNumberStatusOnly", Member::kSerialNumber, emu::fid::kSerialAndModel, Short(1000),
                   kRpcArgumentMismatch},
        // A card that refuses need not send the values: its status stands.
        MemberCase{"RefusedWithoutValues",
                   Member::kRefused,
                   kUnknownToTheCard,
                   {emu::FaultKind::kDelay, 0},
                   kNotSupportedOnResource}),
    [](const auto& info) { return std::string(info.param.name); });

struct InitializeCase {
  const char* name;
  std::uint32_t functionId;
  emu::Fault fault;
  bool scan;
};

class InitializeReplies : public BadReplies, public ::testing::WithParamInterface<InitializeCase> {};

// A bad reply to the claim or to the module type fails Initialize; the card must end up unclaimed,
// and once the faults are cleared a retry must succeed.
TEST_P(InitializeReplies, FailInitializeAndLeaveTheCardFree) {
  mainframe_.FaultFunction(GetParam().functionId, GetParam().fault);
  EXPECT_EQ(Initialize(GetParam().scan), kRpcArgumentMismatch);
  EXPECT_FALSE(fgen_.State().IsInitialized());
  EXPECT_EQ(mainframe_.ClaimHolder(kSlot), 0u);
  mainframe_.ClearFaults();
  EXPECT_EQ(Initialize(GetParam().scan), kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InitializeReplies,
    ::testing::Values(InitializeCase{"ClaimHeaderOnly", emu::fid::kClaim, kHeaderOnly, false},
                      InitializeCase{"ClaimEmptyData", emu::fid::kClaim, Short(4), false},
                      InitializeCase{"ModuleTypeHeaderOnly", emu::fid::kModuleType, kHeaderOnly, true},
                      InitializeCase{"ModuleTypeStatusOnly", emu::fid::kModuleType, Short(4), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Parameterised over replies that break the framing of the byte stream instead of its content.
class MalformedReplies : public BadReplies, public ::testing::WithParamInterface<emu::FaultKind> {};

// A reply that breaks the byte stream gives the connection up: later calls
// fail at once as a lost connection, and a new Initialize starts afresh.
TEST_P(MalformedReplies, LoseTheConnectionUntilTheNextInitialize) {
  ASSERT_EQ(Initialize(), kSuccess);
  // Only the next reply is spoiled, so the first get_Value below meets it.
  mainframe_.FaultNextReplies(1, {GetParam()});
  double value = 0;
  EXPECT_EQ(StatusOf([&] { return lib_.Output->get_Value("CH1", &value); }), kRpcDecodeFailed);
  {
    // At once: without touching a socket.
    const SocketCallCounter calls(SocketCallCounter::ThisThread{});
    const PollCounter polls(PollCounter::ThisThread{});
    for (int call = 0; call < 2; ++call) {
      EXPECT_EQ(StatusOf([&] { return lib_.Output->get_Value("CH1", &value); }), kRpcConnectionLost);
    }
    EXPECT_EQ(calls.Sends() + calls.Receives() + polls.Count(), 0);
  }
  // Close still succeeds after the connection has been given up.
  EXPECT_EQ(StatusOf([&] { return lib_.Close(); }), kSuccess);
  // The card frees its claim only once it sees the old connection closed.
  EXPECT_TRUE(Eventually([&] { return mainframe_.ClaimHolder(kSlot) == 0; }));
  EXPECT_EQ(Initialize(), kSuccess);
  EXPECT_EQ(StatusOf([&] { return lib_.Output->get_Value("CH1", &value); }), kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MalformedReplies,
                         ::testing::Values(emu::FaultKind::kBadMarker, emu::FaultKind::kBadLength),
                         [](const auto& info) {
                           return std::string(info.param == emu::FaultKind::kBadMarker ? "BadMarker" : "BadLength");
                         });

// A channel-count reply that is cut short or has no data is reported as kIviUnexpectedResponse,
// unlike the kRpcArgumentMismatch that other short replies give.
TEST_F(BadReplies, ACardThatSendsNoChannelCountIsRefused) {
  mainframe_.FaultFunction(emu::fid::kChannelCount, Short(4));
  ExpectRefusedAndReleased(kIviUnexpectedResponse);
  mainframe_.FaultFunction(emu::fid::kChannelCount, kHeaderOnly);
  ExpectRefusedAndReleased(kIviUnexpectedResponse);
}

// A card whose channel count is what the test says.
emu::CardFunctions CountingFunctions(std::int32_t channels) {
  // On top of the registered system functions, only what Initialize reaches: a channel count set
  // by the test, a generation state that reports running, and abort and initiate, which answer
  // success.
  emu::CardFunctions functions;
  emu::RegisterSystemFunctions(functions);
  // Format "%4 %4": a success status and then the channel count, passed on without any check.
  functions.Add(emu::fid::kChannelCount, "", "%4 %4", [channels](emu::CardState&, const emu::Call&) {
    return emu::Items{emu::Item::Int32(kSuccess), emu::Item::Int32(channels)};
  });
  const auto ok = [](emu::CardState&, const emu::Call&) { return emu::Items{emu::Item::Int32(kSuccess)}; };
  functions.Add(emu::fid::kGenerationState, "", "%4 %1", [](emu::CardState&, const emu::Call&) {
    return emu::Items{emu::Item::Int32(kSuccess), emu::Item::Bool(true)};
  });
  functions.Add(emu::fid::kAbortGeneration, "", "%4", ok);
  functions.Add(emu::fid::kInitiateGeneration, "", "%4", ok);
  return functions;
}

struct CountCase {
  const char* name;
  std::int32_t channels;
  LinkStatus expected;
};

class ChannelCounts : public BadReplies, public ::testing::WithParamInterface<CountCase> {
 protected:
  // GetParam is already available in the constructor, so the channel count chooses the card
  // functions before the mainframe starts.
  ChannelCounts() : BadReplies(CountingFunctions(GetParam().channels)) {}
};

// Counts of 0, -5 and 10 are refused here, while the next test takes 1 and 9, so the accepted
// range is 1 to 9.
TEST_P(ChannelCounts, OutsideOneToNineAreRefused) { ExpectRefusedAndReleased(GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Counts, ChannelCounts,
                         ::testing::Values(CountCase{"Zero", 0, kIviUnexpectedResponse},
                                           CountCase{"MinusFive", -5, kIviUnexpectedResponse},
                                           CountCase{"Ten", 10, kIviUnexpectedResponse}),
                         [](const auto& info) { return std::string(info.param.name); });

// No fixture here: each count needs its own mainframe and session, so both are built again on
// every pass of the loop.
TEST(ChannelCountsInRange, OneAndNineAreTaken) {
  for (const std::int32_t channels : {1, 9}) {
    emu::Mainframe mainframe({.cards = {{kSlot, "mq5400_7108"}}, .cardFunctions = CountingFunctions(channels)});
    mainframe.Start();
    test::FgenSession fgen;
    EXPECT_EQ(StatusOf([&] {
                return fgen.imp.Initialize("TCPIP0::" + mainframe.Host() + "::inst0::INSTR", false, false, Options());
              }),
              kSuccess);
    // The channel table takes its size from the count the card reports.
    EXPECT_EQ(fgen.State().channelTable->size(), static_cast<std::size_t>(channels));
  }
}

}  // namespace
}  // namespace qarn::test
