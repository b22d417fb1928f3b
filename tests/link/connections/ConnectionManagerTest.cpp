// The module list, the connections, claims and releases and the mainframe
// scan, against emulated mainframes on loopback addresses of their own.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/Mainframe.h"
#include "link/connections/ModuleRequests.h"
#include "link/rpc/RpcDeadline.h"
#include "link/rpc/RpcHandle.h"
#include "link/rpc/RpcSystemFunction.h"
#include "link/session/LinkSession.h"
#include "support/Eventually.h"
#include "support/SocketCallCounter.h"

namespace qarn::test {

using namespace link;
namespace {

// Only for waits that must end in a refusal.
constexpr RpcTimeout kShortTimeout{0, 300'000'000};

std::string Resource(const emu::Mainframe& mainframe) { return "TCPIP0::" + mainframe.Host() + "::inst0::INSTR"; }

// The emulator accepts and closes connections on threads of its own.
bool ConnectionCountBecomes(const emu::Mainframe& mainframe, std::size_t count) {
  return Eventually([&] { return mainframe.ConnectionCount() == count; });
}

std::vector<std::uint32_t> Repeat(std::uint32_t id, std::size_t count) { return std::vector<std::uint32_t>(count, id); }

// Holds the first mainframe's answer to a request of one function until the
// second mainframe has received a request of that function, and notes
// whether that came before the first mainframe answered. A driver that
// sends to every mainframe before it reads a reply passes at once; one that
// waits for each reply first gets the held one after kHoldAtMost, shorter
// than its link time-out, and only then sends to the second.
class Gate {
 public:
  static constexpr std::chrono::seconds kHoldAtMost{10};

  void Watch(std::uint32_t functionId) {
    const std::lock_guard lock(mutex_);
    functionId_ = functionId;
    firstAnswered_ = false;
    secondArrived_ = false;
    secondCameFirst_ = false;
  }
  bool SecondCameBeforeTheFirstAnswered() const {
    const std::lock_guard lock(mutex_);
    return secondCameFirst_;
  }
  // The first mainframe's observer: it runs before the request is answered.
  emu::RequestLog::Observer Holder() {
    return [this](const emu::RequestRecord& request) {
      std::unique_lock lock(mutex_);
      if (request.functionId != functionId_) return;
      changed_.wait_for(lock, kHoldAtMost, [this] { return secondArrived_; });
      firstAnswered_ = true;
    };
  }
  emu::RequestLog::Observer Opener() {
    return [this](const emu::RequestRecord& request) {
      {
        const std::lock_guard lock(mutex_);
        if (request.functionId != functionId_ || secondArrived_) return;
        secondArrived_ = true;
        secondCameFirst_ = !firstAnswered_;
      }
      changed_.notify_all();
    };
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t functionId_ = 0;
  bool firstAnswered_ = false;
  bool secondArrived_ = false;
  bool secondCameFirst_ = false;
};

class TwoMainframes : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.Start();
    second_.Start();
  }

  // Cards 3 and 5 of the first mainframe, card 4 of the second.
  std::vector<ModuleRecord> Cards() const {
    return {{first_.Host(), 6, 3}, {first_.Host(), 6, 5}, {second_.Host(), 6, 104}};
  }

  ConnectionManager& Connections() { return session_.GetConnectionManager(); }

  Gate gate_;
  emu::Mainframe first_{{.cards = {{3, "mq5400_7108"}, {5, "mq5400_7104"}}, .onRequest = gate_.Holder()}};
  emu::Mainframe second_{{.cards = {{4, "mq5400_7108"}}, .onRequest = gate_.Opener()}};
  LinkSession session_;
};

TEST_F(TwoMainframes, ModuleListPutsEachControllerAfterItsFirstCard) {
  ASSERT_EQ(Connections().ConnectModules(Cards(), kConnectSkipTypeCheck, 1), 0);
  ModuleRecord firstController(first_.Host(), 0, 0);
  firstController.controller = true;
  ModuleRecord secondController(second_.Host(), 0, 0);
  secondController.controller = true;
  EXPECT_EQ(
      Connections().GetModules(),
      (std::vector<ModuleRecord>{
          {first_.Host(), 6, 3}, firstController, {first_.Host(), 6, 5}, {second_.Host(), 6, 104}, secondController}));
  EXPECT_EQ(Connections().FindModuleIds(6), (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(Connections().FindModuleIds(0), (std::vector<std::int32_t>{1, 4}));
  // One connection per mainframe, nothing exchanged yet.
  EXPECT_TRUE(ConnectionCountBecomes(first_, 1));
  EXPECT_TRUE(ConnectionCountBecomes(second_, 1));
  EXPECT_TRUE(first_.Requests().empty());
  EXPECT_EQ(RpcGetFlags(Connections().GetRpcHandle(0)), kRpcFlagDropUnmatched);
  EXPECT_EQ(Connections().GetRpcHandle(1), nullptr);
  EXPECT_FALSE(Connections().IsSimulationActive());
  EXPECT_EQ(Connections().GetModuleName(7), "");
}

TEST_F(TwoMainframes, ClaimsAndReleasesArePipelined) {
  ASSERT_EQ(Connections().ConnectModules(Cards(), kConnectSkipTypeCheck, 1), 0);
  // The first mainframe holds its answer; the second still gets its request.
  gate_.Watch(kRpcClaimModule);
  ASSERT_EQ(Connections().OpenModules(Connections().FindModuleIds(6)), 0);
  EXPECT_TRUE(gate_.SecondCameBeforeTheFirstAnswered());
  EXPECT_NE(first_.ClaimHolder(3), 0u);
  EXPECT_NE(first_.ClaimHolder(5), 0u);
  EXPECT_NE(second_.ClaimHolder(4), 0u);

  gate_.Watch(kRpcReleaseModule);
  EXPECT_EQ(Connections().DisconnectModules(), 0);
  EXPECT_TRUE(gate_.SecondCameBeforeTheFirstAnswered());
  // Every card and controller released, then everything closed.
  EXPECT_EQ(first_.FunctionIds(), (std::vector<std::uint32_t>{kRpcClaimModule, kRpcClaimModule, kRpcReleaseModule,
                                                              kRpcReleaseModule, kRpcReleaseModule}));
  EXPECT_EQ(second_.FunctionIds(), (std::vector<std::uint32_t>{kRpcClaimModule, kRpcReleaseModule, kRpcReleaseModule}));
  EXPECT_EQ(first_.ClaimHolder(3), 0u);
  EXPECT_TRUE(Connections().GetModules().empty());
  EXPECT_EQ(Connections().GetRpcHandle(0), nullptr);
  EXPECT_TRUE(first_.Violations().empty());
}

TEST_F(TwoMainframes, ClaimReportsTheLastFailure) {
  ASSERT_EQ(Connections().ConnectModules(Cards(), kConnectSkipTypeCheck, 1), 0);
  Connections().SetLinkTimeout(kShortTimeout.seconds, kShortTimeout.nanoseconds);
  second_.FaultFunction(kRpcClaimModule, {emu::FaultKind::kDrop});
  EXPECT_EQ(Connections().OpenModules({0, 3}), status::kRpcTimeout);
  EXPECT_NE(first_.ClaimHolder(3), 0u);
}

TEST_F(TwoMainframes, RefusedMainframeQueuesOneRecordPerEntry) {
  second_.RefuseConnections(true);
  EXPECT_EQ(Connections().ConnectModules({{second_.Host(), 6, 2}}, kConnectSkipTypeCheck, 1), status::kUnableToConnect);
  ErrorManager& errors = session_.GetErrorManager();
  ASSERT_EQ(errors.GetQueuedErrorCount(), 2u);
  for (int i = 0; i < 2; ++i) {
    std::int32_t code = 0;
    std::string message;
    EXPECT_EQ(errors.QueryNextError(&code, &message), status::kSuccess);
    EXPECT_EQ(code, status::kUnableToConnect);
    EXPECT_EQ(message,
              "Driver error code 0xffff400b : Unable to connect to the specified instrument.  Error 'Remote "
              "connection was refused.'");
  }
  EXPECT_TRUE(Connections().GetModules().empty());
  EXPECT_EQ(Connections().GetRpcHandle(0), nullptr);
}

TEST_F(TwoMainframes, RefusedRecordsNameTheirEntries) {
  second_.RefuseConnections(true);
  std::vector<ModuleRecord> records = Cards();
  EXPECT_EQ(Connections().ConnectModules(records, kConnectSkipTypeCheck, 1), status::kUnableToConnect);
  // The second mainframe's card (entry 3) and controller (entry 4).
  EXPECT_EQ(session_.GetErrorManager().GetCurrentError().arguments,
            (StatusArguments{"Remote connection was refused.", "4", "", "", ""}));
  EXPECT_EQ(session_.GetErrorManager().GetQueuedErrorCount(), 2u);
  EXPECT_TRUE(ConnectionCountBecomes(first_, 0));
}

TEST_F(TwoMainframes, TypeCheck) {
  std::vector<ModuleRecord> records = Cards();
  records[0].type = 99;
  ASSERT_EQ(Connections().ConnectModules(records, kConnectReadTypes, 1), 0);
  EXPECT_EQ(Connections().FindModuleIds(6), (std::vector<std::int32_t>{0, 2, 3}));
  EXPECT_EQ(first_.FunctionIds(), Repeat(kRpcModuleType, 3));

  // A record for an empty slot (type -1 reported) is refused when types must match.
  EXPECT_EQ(Connections().ConnectModules({{first_.Host(), 6, 3}, {first_.Host(), 6, 4}}, kConnectVerifyTypes, 1),
            status::kModuleNotAtSlot);
  EXPECT_TRUE(Connections().GetModules().empty());
  EXPECT_EQ(Connections().GetRpcHandle(0), nullptr);
}

struct RefusedConnect {
  std::string label;
  std::vector<ModuleRecord> records;
  std::int32_t handleCount;
  LinkStatus expected;
};

void PrintTo(const RefusedConnect& c, std::ostream* out) { *out << c.label; }

class RefusedConnects : public ::testing::TestWithParam<RefusedConnect> {};

TEST_P(RefusedConnects, LeaveNothingConnected) {
  LinkSession session;
  ConnectionManager& connections = session.GetConnectionManager();
  EXPECT_EQ(connections.ConnectModules(GetParam().records, kConnectSkipTypeCheck, GetParam().handleCount),
            GetParam().expected);
  EXPECT_TRUE(connections.GetModules().empty());
  EXPECT_EQ(connections.GetRpcHandle(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedConnects,
    ::testing::Values(RefusedConnect{"NoRecords", {}, 1, status::kIoError},
                      RefusedConnect{"CardInSlotZero", {{"h", 6, 0}}, 1, status::kSlotZero},
                      RefusedConnect{"NoHandle", {{"", 6, 1}}, 0, status::kInternalNullPointer},
                      RefusedConnect{"SixHandles", {{"", 6, 1}}, 6, status::kInternalNullPointer},
                      RefusedConnect{
                          "EntryTextTooLong", {{std::string(121, 'h'), 6, 1}}, 1, status::kEntryTextTooLong}),
    [](const auto& info) { return info.param.label; });

TEST(ConnectModulesMessages, NoSlotsSpecified) {
  LinkSession session;
  session.GetConnectionManager().ConnectModules({}, kConnectSkipTypeCheck, 1);
  EXPECT_EQ(session.GetErrorManager().GetCurrentError().message,
            "Driver error code 0xffff401e : IO error: No slots specified.");
}

TEST_F(TwoMainframes, ScanFindsCardsOfEveryMainframe) {
  // Card 2 on the first mainframe and card 7 on the second.
  emu::Mainframe a({.cards = {{2, "mq5400_7108"}}});
  emu::Mainframe b({.cards = {{7, "mq5400_7104"}}});
  a.Start();
  b.Start();
  std::vector<ModuleRecord> records;
  ASSERT_EQ(session_.InitializeLinkSession(6, Resource(a) + "," + Resource(b), "Simulate=False", records, false), 0);
  EXPECT_EQ(records, (std::vector<ModuleRecord>{{a.Host(), 6, 2}, {b.Host(), 6, 107}}));
  EXPECT_EQ(session_.GetSessionOptions().driverSetup, "");
  // The scans used their own connections and closed them.
  EXPECT_TRUE(ConnectionCountBecomes(a, 0));
  EXPECT_TRUE(a.Violations().empty());
}

TEST(ScanMainframe, EndsWhereTheMainframeEnds) {
  emu::Mainframe mainframe({.cards = {{2, "mq5400_7108"}}, .lastSlot = 4});
  mainframe.Start();
  LinkSession session;
  std::vector<ModuleRecord> records;
  ASSERT_EQ(session.GetConnectionManager().ScanMainframe(mainframe.Host(), records), 0);
  const std::string& host = mainframe.Host();
  EXPECT_EQ(records,
            (std::vector<ModuleRecord>{{host, 0, 0}, {host, -1, 1}, {host, 6, 2}, {host, -1, 3}, {host, -1, 4}}));
  EXPECT_EQ(mainframe.FunctionIds(), Repeat(kRpcModuleType, 6));

  std::vector<ModuleRecord> cards;
  ASSERT_EQ(session.GetConnectionManager().FindModules(host, 6, cards), 0);
  EXPECT_EQ(cards, (std::vector<ModuleRecord>{{host, 6, 2}}));
  ASSERT_EQ(session.GetConnectionManager().FindModules(host, kRpcModuleEndOfMainframe, cards), 0);
  EXPECT_EQ(cards, (std::vector<ModuleRecord>{{host, 6, 2}}));
}

// The scan's own time-out (5 s) ends the wait for the silent slot: a short
// one would also bound the replies of the slots before it, which must come.
TEST(ScanMainframe, EndsQuietlyAtASilentSlot) {
  constexpr std::uint8_t kSilentSlot = 3;
  emu::Mainframe* self = nullptr;
  emu::Mainframe mainframe({.cards = {{2, "mq5400_7108"}}, .onRequest = [&self](const emu::RequestRecord& request) {
                              if (request.channel == kSilentSlot) self->FaultNextReplies(1, {emu::FaultKind::kDrop});
                            }});
  self = &mainframe;
  mainframe.Start();
  LinkSession session;
  std::vector<ModuleRecord> records;
  ASSERT_EQ(session.GetConnectionManager().ScanMainframe(mainframe.Host(), records), 0);
  const std::string& host = mainframe.Host();
  EXPECT_EQ(records, (std::vector<ModuleRecord>{{host, 0, 0}, {host, -1, 1}, {host, 6, 2}}));
  EXPECT_EQ(mainframe.FunctionIds(), Repeat(kRpcModuleType, 4));
}

TEST(ScanMainframe, UnreachableMainframe) {
  emu::Mainframe mainframe({.cards = {{2, "mq5400_7108"}}});
  mainframe.Start();
  mainframe.RefuseConnections(true);
  LinkSession session;
  std::vector<ModuleRecord> records;
  EXPECT_EQ(session.GetConnectionManager().FindModules(mainframe.Host(), 6, records), status::kRpcConnectionRefused);
  EXPECT_TRUE(records.empty());
  // Initialize without a slot list ends with the scan's status.
  EXPECT_EQ(session.InitializeLinkSession(6, Resource(mainframe), "simulate=false", records, false),
            status::kRpcConnectionRefused);
}

TEST(ScanMainframe, NoCardFound) {
  emu::Mainframe mainframe({.lastSlot = 3});
  mainframe.Start();
  LinkSession session;
  std::vector<ModuleRecord> records;
  EXPECT_EQ(session.InitializeLinkSession(6, Resource(mainframe), "simulate=false", records, false),
            status::kUnableToConnect);
  EXPECT_EQ(session.GetErrorManager().GetCurrentError().arguments[0], "No slots to connect to");
}

std::size_t OpenSockets() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with("socket:")) ++count;
  }
  return count;
}

TEST(SimulatedSession, OpensNoSocket) {
  const std::size_t before = OpenSockets();
  LinkSession session;
  std::vector<ModuleRecord> records;
  ASSERT_EQ(session.InitializeLinkSession(6, "TCPIP0::127.0.0.1::INSTR",
                                          "Simulate=True, QueryInstrStatus=True, DriverSetup=slots=(1=mq5400_7108)",
                                          records, false),
            0);
  ConnectionManager& connections = session.GetConnectionManager();
  ASSERT_EQ(connections.ConnectModules(records, kConnectReadTypes, 1), 0);
  EXPECT_TRUE(connections.IsSimulationActive());
  EXPECT_EQ(RpcGetFlags(connections.GetRpcHandle(0)), 0x31u);
  EXPECT_EQ(connections.OpenModules(connections.FindModuleIds(6)), 0);
  EXPECT_EQ(session.GetErrorManager().CheckStatus(0), 0);
  std::int32_t code = -1;
  std::string message;
  EXPECT_EQ(session.GetErrorManager().QueryNextError(&code, &message), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(message, "Success.");
  EXPECT_EQ(OpenSockets(), before);
  EXPECT_EQ(connections.DisconnectModules(), 0);
}

TEST_F(TwoMainframes, RunTimeSimulationSwitchesTheHandles) {
  ASSERT_EQ(Connections().ConnectModules(Cards(), kConnectSkipTypeCheck, 2), 0);
  ASSERT_EQ(session_.SetSimulate(true), 0);
  EXPECT_TRUE(Connections().IsSimulationActive());
  EXPECT_NE(RpcGetFlags(Connections().GetRpcHandle(1)) & kRpcFlagNoIo, 0u);
  EXPECT_EQ(Connections().OpenModules({0}), 0);
  EXPECT_TRUE(first_.Requests().empty());

  ASSERT_EQ(session_.SetSimulate(false), 0);
  EXPECT_EQ(RpcGetFlags(Connections().GetRpcHandle(1)) & kRpcFlagNoIo, 0u);
  EXPECT_EQ(Connections().OpenModules({0}), 0);
  EXPECT_EQ(first_.FunctionIds(), (std::vector<std::uint32_t>{kRpcClaimModule}));
}

// A mainframe that stops reading costs time and nothing else: a time-out
// leaves the connection open, so each later exchange waits one link time-out
// for its reply, the disconnect one per module it releases (the card and its
// controller), and the card, claimed all along, is free for a new connection
// once the mainframe has seen the old one closed. The shortest time-out, one
// idle wait, keeps the test short; the waits are counted, not timed.
TEST(StoppedPeer, CostsOneTimeOutPerReplyAndANewConnectionWorks) {
  constexpr RpcTimeout kOneWait{0, kRpcWaitStepMs * 1'000'000};
  emu::Mainframe mainframe({.cards = {{2, "mq5400_7108"}}, .receiveBufferBytes = 4096});
  mainframe.Start();
  LinkSession session;
  ConnectionManager& connections = session.GetConnectionManager();
  const std::vector<ModuleRecord> card{{mainframe.Host(), 6, 2}};
  ASSERT_EQ(connections.ConnectModules(card, kConnectSkipTypeCheck, 1), 0);
  ASSERT_EQ(connections.GetModules().size(), 2u);
  ASSERT_EQ(connections.OpenModules(connections.FindModuleIds(6)), 0);
  const emu::ConnectionId holder = mainframe.ClaimHolder(2);
  ASSERT_NE(holder, 0u);
  const std::int32_t cardId[] = {0};
  std::int64_t types = 0;
  mainframe.FaultNextReplies(1, {emu::FaultKind::kStopReading, std::nullopt});
  ASSERT_EQ(RequestAllModules(connections.GetRpcHandle(0), cardId, kRpcModuleType, &types), 0);

  connections.SetLinkTimeout(kOneWait.seconds, kOneWait.nanoseconds);
  {
    const SocketCallCounter calls(SocketCallCounter::ThisThread{});
    EXPECT_EQ(RequestAllModules(connections.GetRpcHandle(0), cardId, kRpcModuleType, &types), status::kRpcTimeout);
    EXPECT_EQ(calls.IdleWaits(), 1);
  }
  {
    const SocketCallCounter calls(SocketCallCounter::ThisThread{});
    EXPECT_EQ(connections.DisconnectModules(), 0);
    EXPECT_EQ(calls.IdleWaits(), 2);
  }
  EXPECT_TRUE(Eventually([&] { return mainframe.ClaimHolder(2) != holder; }));
  EXPECT_EQ(mainframe.ClaimHolder(2), 0u);

  ASSERT_EQ(connections.ConnectModules(card, kConnectSkipTypeCheck, 1), 0);
  EXPECT_EQ(connections.OpenModules(connections.FindModuleIds(6)), 0);
  EXPECT_NE(mainframe.ClaimHolder(2), 0u);
  EXPECT_NE(mainframe.ClaimHolder(2), holder);
}

}  // namespace
}  // namespace qarn::test
