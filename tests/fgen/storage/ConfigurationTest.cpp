// Stored configurations against an emulated card: save, list, find, load,
// delete; the name check of Exists and replies whose list does not add up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageTestSupport.h"
#include "emulator/wire/Status.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/interfaces/LibFgenConfiguration.h"
#include "fgen/storage/ConfigurationNames.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The list request; Exists sends it once per call, as the printable-name test counts.
constexpr std::uint32_t kList = 0x6001A;

class Configuration : public test::OnCard {
 protected:
  // Fails the test on any non-success status and returns only the found flag.
  bool Exists(std::string_view name) {
    bool found = false;
    EXPECT_EQ(configuration_.Exists(name, &found), kSuccess) << name;
    return found;
  }
  // The DAC value stands in for card state that a saved configuration captures and that Load
  // restores.
  std::int32_t DacRaw(ChannelName channel) {
    std::int32_t value = 0;
    EXPECT_EQ(lib_.Calibration->get_DacRaw(channel, &value), kSuccess);
    return value;
  }

  LibFgenConfiguration& configuration_ = *lib_.Configuration;
};

TEST_F(Configuration, SavedSettingsAreListedFoundAndLoadedBack) {
  EXPECT_EQ(configuration_.Count.Get(), 0);
  EXPECT_EQ(configuration_.List.Get(), "");
  EXPECT_FALSE(Exists("Bench1"));

  EXPECT_EQ(lib_.Calibration->put_DacRaw("CH1", 1234), kSuccess);
  EXPECT_EQ(configuration_.Save("Bench1"), kSuccess);
  // Bench1 holds 1234 and Bench2 holds 99, so after Load("Bench1") the value must read 1234 again.
  EXPECT_EQ(lib_.Calibration->put_DacRaw("CH1", 99), kSuccess);
  EXPECT_EQ(configuration_.Save("Bench2"), kSuccess);

  EXPECT_EQ(configuration_.Count.Get(), 2);
  EXPECT_EQ(configuration_.List.Get(), "Bench1,Bench2");
  EXPECT_TRUE(Exists("Bench2"));
  // Matching is exact and whole-name: a case difference ("bench2") or a prefix ("Bench") does not
  // count as a match.
  EXPECT_FALSE(Exists("bench2"));
  EXPECT_FALSE(Exists("Bench"));

  EXPECT_EQ(configuration_.Load("Bench1"), kSuccess);
  EXPECT_EQ(DacRaw("CH1"), 1234);
  // Saving under a name already in use is refused by the card; a save never overwrites.
  EXPECT_EQ(StatusOf([&] { return configuration_.Save("Bench1"); }), kCardConfigExists);
  EXPECT_EQ(StatusOf([&] { return configuration_.Load("Missing"); }), kCardConfigNotFound);

  EXPECT_EQ(configuration_.Delete("Bench1"), kSuccess);
  EXPECT_EQ(configuration_.List.Get(), "Bench2");
  EXPECT_EQ(StatusOf([&] { return configuration_.Delete("Bench1"); }), kCardConfigNotFound);
  EXPECT_EQ(configuration_.DeleteAll(), kSuccess);
  EXPECT_EQ(configuration_.Count.Get(), 0);
}

TEST_F(Configuration, MembersTraceTheirNamesAndTheConfigurationName) {
  const std::string log = OpenCallLog();
  EXPECT_EQ(configuration_.Save("Bench1"), kSuccess);
  EXPECT_TRUE(Exists("Bench1"));
  EXPECT_EQ(configuration_.Load("Bench1"), kSuccess);
  EXPECT_EQ(configuration_.Count.Get(), 1);
  EXPECT_EQ(configuration_.List.Get(), "Bench1");
  EXPECT_EQ(configuration_.Delete("Bench1"), kSuccess);
  EXPECT_EQ(configuration_.DeleteAll(), kSuccess);
  lib_.Platform->CloseLogFile();

  const std::string written = test::ReadFile(log);
  for (const char* line :
       {"  ImpFgenConfiguration::Save    ConfigurationName = Bench1\n",
        "  ImpFgenConfiguration::Exists    ConfigurationName = Bench1\n",
        "  ImpFgenConfiguration::Load    ConfigurationName = Bench1\n", "  ImpFgenConfiguration::get_Count    \n",
        "  ImpFgenConfiguration::get_List    \n", "  ImpFgenConfiguration::Delete    ConfigurationName = Bench1\n",
        "  ImpFgenConfiguration::DeleteAll    \n"}) {
    EXPECT_THAT(written, ::testing::HasSubstr(line));
  }
}

TEST_F(Configuration, TheNameGoesOutWithItsTerminatingZero) {
  EXPECT_EQ(configuration_.Save("ab"), kSuccess);
  // The length 3 counts the terminating zero and goes out as four big-endian bytes, followed by
  // the name and its zero.
  EXPECT_EQ(OnlyPayload(), (std::vector<std::uint8_t>{0, 0, 0, 3, 'a', 'b', 0}));
}

struct NameCase {
  const char* label;
  std::string name;
};

class ConfigurationName : public Configuration, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ConfigurationName, IsRefusedByExistsBeforeAnythingIsSent) {
  // The output starts as true and stays true, which shows that a refused name leaves it untouched.
  bool found = true;
  EXPECT_EQ(StatusOf([&] { return configuration_.Exists(GetParam().name, &found); }), kInvalidConfigName);
  EXPECT_TRUE(found);
  EXPECT_THAT(Ids(), IsEmpty());
  // Save sends the name as it is; the card keeps its list readable.
  EXPECT_EQ(StatusOf([&] { return configuration_.Save(GetParam().name); }), kCardInvalidConfigName);
}

// Each case holds at least one byte the check rejects, or, for Empty, no byte at all.
INSTANTIATE_TEST_SUITE_P(Invalid, ConfigurationName,
                         ::testing::Values(NameCase{"Empty", ""}, NameCase{"Comma", "a,b"},
                                           NameCase{"FullStop", "bench.cfg"}, NameCase{"Slash", "a/b"},
                                           NameCase{"Blank", "my bench"}, NameCase{"Tab", "a\tb"},
                                           NameCase{"Control", std::string("a\x01", 2)},
                                           NameCase{"Nul", std::string("a\0b", 3)}, NameCase{"HighByte", "caf\xC3\xA9"},
                                           NameCase{"Byte80", "\x80"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Configuration, NamesOfPrintableBytesPassTheCheck) {
  // DEL (0x7F) is accepted by the check along with the other listed bytes, and every name that
  // passes costs one list request in Exists.
  for (const std::string name : {"Bench_1", "A-b+c~!", "x\x7F", "9"}) {
    EXPECT_TRUE(IsValidConfigurationName(name)) << name;
    EXPECT_FALSE(Exists(name)) << name;
  }
  EXPECT_THAT(Ids(), ElementsAre(kList, kList, kList, kList));
}

// The RPC layer refuses a request that does not fit one frame before its
// header is written, so the card sees nothing and the link stays in step.
TEST_F(Configuration, ANameTooLongForAFrameNeverReachesTheCard) {
  // A 40000-byte name does not fit one frame, and Save, Load and Delete each fail before sending
  // anything.
  const std::string huge(40000, 'n');
  for (auto member : {&LibFgenConfiguration::Save, &LibFgenConfiguration::Load, &LibFgenConfiguration::Delete}) {
    EXPECT_EQ(StatusOf([&] { return (configuration_.*member)(huge); }), kRpcSizeNotSupported);
  }
  EXPECT_THAT(Ids(), IsEmpty());
  // Long enough for the card to refuse, short enough to travel.
  EXPECT_EQ(StatusOf([&] { return configuration_.Save(std::string(1000, 'n')); }), kCardInvalidConfigName);
  EXPECT_EQ(configuration_.Save("after"), kSuccess);
  // The 1000-byte name was not stored, and the list holds only "after", so the earlier refusals
  // left no trace on the card.
  EXPECT_EQ(configuration_.List.Get(), "after");
}

TEST_F(Configuration, AListWhoseNamesDoNotMatchItsNumbersFailsOnlyExists) {
  // Stored behind the card's back: the list then names three pieces for two numbers.
  mainframe_.WithCard(test::kCardSlot, [](emu::CardState& card) {
    // Because the name "a,b" contains the delimiter, the list "a,b,c" splits into three pieces
    // while the count stays at 2.
    card.configurations.emplace("a,b", card.settings);
    card.configurations.emplace("c", card.settings);
  });
  bool found = false;
  // Only Exists compares the pieces with the count; Count and List just report what the card sent.
  EXPECT_EQ(StatusOf([&] { return configuration_.Exists("c", &found); }), kConfigMapInconsistent);
  EXPECT_EQ(configuration_.Count.Get(), 2);
  EXPECT_EQ(configuration_.List.Get(), "a,b,c");
}

TEST(ConfigurationTokenize, SplitsAtEveryDelimiterAndDropsEmptyPieces) {
  // The old entry is dropped, so Tokenize replaces the output instead of appending to it.
  std::vector<std::string> pieces{"old"};
  Tokenize(",,a,,bc,", pieces, ",");
  EXPECT_THAT(pieces, ElementsAre("a", "bc"));
  Tokenize("", pieces, ",");
  EXPECT_THAT(pieces, IsEmpty());
  // Every character of the delimiter string splits on its own, so both ';' and ',' cut here.
  Tokenize("a;b,c", pieces, ",;");
  EXPECT_THAT(pieces, ElementsAre("a", "b", "c"));
}

// A card whose list reply announces configurations it does not send.
emu::CardFunctions ListWithoutNamesCard() {
  // The reply holds a success status, a count of 2, an empty array where the names would be, and
  // two numbers.
  return test::CardAnswering(kList, "", "%4 %4 %a1 %a4", [](emu::CardState&, const emu::Call&) {
    return emu::Items{emu::Item::Int32(emu::status::kSuccess), emu::Item::Int32(2), emu::Item::Array(1, {}),
                      emu::Item::Int32s(std::vector<std::int32_t>{1, 2})};
  });
}

class ConfigurationListWithoutNames : public test::OnCard {
 protected:
  ConfigurationListWithoutNames() : OnCard(test::OneCard(ListWithoutNamesCard())) {}
};

TEST_F(ConfigurationListWithoutNames, IsInconsistentForEveryListMember) {
  LibFgenConfiguration& configuration = *lib_.Configuration;
  bool found = false;
  std::int32_t count = -1;
  std::string list = "before";
  EXPECT_EQ(StatusOf([&] { return configuration.Exists("a", &found); }), kConfigMapInconsistent);
  EXPECT_EQ(StatusOf([&] { return configuration.get_Count(&count); }), kConfigMapInconsistent);
  // The count keeps its old -1 on failure, but the list output below is emptied.
  EXPECT_EQ(count, -1);
  EXPECT_EQ(StatusOf([&] { return configuration.get_List(&list); }), kConfigMapInconsistent);
  EXPECT_EQ(list, "");
}

}  // namespace
}  // namespace qarn::test
