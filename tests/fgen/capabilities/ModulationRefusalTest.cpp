// AM and FM: the card has no modulation, so every operation is refused once
// the session is initialised, naming the member, whatever its arguments,
// in simulation as on the card, and nothing is sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CapabilityFixtures.h"
#include "fgen/interfaces/LibFgenAM.h"
#include "fgen/interfaces/LibFgenFM.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::FailureOf;
using test::StatusOf;
using ::testing::IsEmpty;

// Short names for the two refusal codes: methods get kIviNotClassCompliantMethod and attributes
// get kIviAttributeNotSupported.
constexpr LinkStatus kMethod = kIviNotClassCompliantMethod;
constexpr LinkStatus kAttribute = kIviAttributeNotSupported;

// One AM or FM operation: its call-log name, the code it must be refused with, the arguments it
// must log, and the call itself.
struct RefusalCase {
  const char* traceName;
  LinkStatus code;
  const char* traced;  // call-log arguments
  // An unknown channel and null outputs: neither is looked at.
  std::function<LinkStatus(LibFgen&)> call;
};

// Builds a new vector on each call, which the three tests below share. AM rows with arguments
// expect them in the log, including the unknown channel name "CH9". Every FM row expects an empty
// log string.
std::vector<RefusalCase> RefusalCases() {
  return {
      {"ImpFgenAM::ConfigureInternal", kMethod, "Depth = 50.000000, Waveform = 1, Frequency = 1000.000000",
       [](LibFgen& lib) { return lib.AM->ConfigureInternal(50, 1, 1000); }},
      {"ImpFgenAM::get_Enabled", kMethod, "ChannelName = CH9",
       [](LibFgen& lib) { return lib.AM->get_Enabled("CH9", nullptr); }},
      {"ImpFgenAM::put_Enabled", kMethod, "ChannelName = CH9",
       [](LibFgen& lib) { return lib.AM->put_Enabled("CH9", true); }},
      {"ImpFgenAM::get_Source", kMethod, "ChannelName = CH9",
       [](LibFgen& lib) { return lib.AM->get_Source("CH9", nullptr); }},
      {"ImpFgenAM::put_Source", kMethod, "ChannelName = CH9, val = 1",
       [](LibFgen& lib) { return lib.AM->put_Source("CH9", 1); }},
      {"ImpFgenAM::get_InternalDepth", kAttribute, "", [](LibFgen& lib) { return lib.AM->get_InternalDepth(nullptr); }},
      {"ImpFgenAM::put_InternalDepth", kAttribute, "val = 30.000000",
       [](LibFgen& lib) { return lib.AM->put_InternalDepth(30); }},
      {"ImpFgenAM::get_InternalFrequency", kAttribute, "",
       [](LibFgen& lib) { return lib.AM->get_InternalFrequency(nullptr); }},
      {"ImpFgenAM::put_InternalFrequency", kAttribute, "val = 1000.000000",
       [](LibFgen& lib) { return lib.AM->put_InternalFrequency(1000); }},
      {"ImpFgenAM::get_InternalWaveform", kAttribute, "",
       [](LibFgen& lib) { return lib.AM->get_InternalWaveform(nullptr); }},
      {"ImpFgenAM::put_InternalWaveform", kAttribute, "val = 2",
       [](LibFgen& lib) { return lib.AM->put_InternalWaveform(2); }},
      {"ImpFgenFM::ConfigureInternal", kMethod, "", [](LibFgen& lib) { return lib.FM->ConfigureInternal(5, 1, 1000); }},
      {"ImpFgenFM::get_Enabled", kMethod, "", [](LibFgen& lib) { return lib.FM->get_Enabled("CH9", nullptr); }},
      {"ImpFgenFM::put_Enabled", kMethod, "", [](LibFgen& lib) { return lib.FM->put_Enabled("CH9", true); }},
      {"ImpFgenFM::get_Source", kMethod, "", [](LibFgen& lib) { return lib.FM->get_Source("CH9", nullptr); }},
      {"ImpFgenFM::put_Source", kMethod, "", [](LibFgen& lib) { return lib.FM->put_Source("CH9", 1); }},
      {"ImpFgenFM::get_InternalDeviation", kAttribute, "",
       [](LibFgen& lib) { return lib.FM->get_InternalDeviation(nullptr); }},
      {"ImpFgenFM::put_InternalDeviation", kAttribute, "",
       [](LibFgen& lib) { return lib.FM->put_InternalDeviation(5); }},
      {"ImpFgenFM::get_InternalFrequency", kAttribute, "",
       [](LibFgen& lib) { return lib.FM->get_InternalFrequency(nullptr); }},
      {"ImpFgenFM::put_InternalFrequency", kAttribute, "",
       [](LibFgen& lib) { return lib.FM->put_InternalFrequency(1000); }},
      {"ImpFgenFM::get_InternalWaveform", kAttribute, "",
       [](LibFgen& lib) { return lib.FM->get_InternalWaveform(nullptr); }},
      {"ImpFgenFM::put_InternalWaveform", kAttribute, "", [](LibFgen& lib) { return lib.FM->put_InternalWaveform(2); }},
  };
}

// Lets gtest print a failing case as its trace name instead of the row's bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.traceName; }

// Turns "ImpFgenAM::put_Enabled" into "ImpFgenAM_put_Enabled", because gtest parameter names may
// hold only letters, digits and underscores. The first ':' is erased and the second, now at the
// same position, becomes '_'. Each trace name in the table contains "::", so find does not return
// npos here.
std::string Name(const ::testing::TestParamInfo<RefusalCase>& info) {
  std::string name = info.param.traceName;
  const std::size_t colons = name.find("::");
  name.erase(colons, 1);
  name[colons] = '_';
  return name;
}

class RefusedSimulated : public test::Simulated, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedSimulated, WithItsCodeAndItsBareMemberName) {
  const RefusalCase& c = GetParam();
  const std::string traceName = c.traceName;
  // The member is the text after "::", e.g. "put_Enabled"; the exception must carry it as its
  // first argument.
  const std::string member = traceName.substr(traceName.find("::") + 2);
  const link::QARNException failure = FailureOf([&] { c.call(lib_); });
  EXPECT_EQ(failure.code, c.code);
  EXPECT_EQ(failure.arguments[0], member);
  // A method refusal names the member in its message; an attribute refusal uses one fixed message.
  EXPECT_EQ(failure.message, c.code == kMethod ? "Does not support this class-compliant feature: method " + member + "."
                                               : std::string("Attribute not supported."));
  // Even a refused call records its arguments in the call log first.
  EXPECT_EQ(TraceOf(c.traceName), c.traced);
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusedSimulated, ::testing::ValuesIn(RefusalCases()), Name);

using RefusedOnCard = test::OnCard;

// On a card session each operation returns its refusal code, and the request log stays empty
// across all of them.
TEST_F(RefusedOnCard, NothingReachesTheCard) {
  for (const RefusalCase& c : RefusalCases()) EXPECT_EQ(StatusOf([&] { return c.call(lib_); }), c.code) << c.traceName;
  EXPECT_THAT(Ids(), IsEmpty());
}

// fgen.imp is never initialised, so each operation reports kIviNotInitialized instead of its
// refusal code. That shows the initialised check runs before the refusal.
TEST(RefusedUninitialized, TheInitialisedCheckComesFirst) {
  test::FgenSession fgen;
  for (const RefusalCase& c : RefusalCases()) {
    EXPECT_EQ(StatusOf([&] { return c.call(fgen.imp); }), kIviNotInitialized) << c.traceName;
  }
}

}  // namespace
}  // namespace qarn::test
