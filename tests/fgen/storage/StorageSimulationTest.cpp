// Calibration and stored configurations need a real card: in simulation they
// are refused, while the platform group works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fgen/FgenTestSupport.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/interfaces/LibFgenConfiguration.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "link/session/TempFolder.h"

namespace qarn::test {

using namespace fgen;
namespace {

using namespace link::status;
using test::StatusOf;

// Where the calls below put their outputs.
struct Outputs {
  // Each field receives the output of whichever call below writes that kind of value, so every
  // lambda has somewhere to write.
  std::string text;
  std::int32_t number = 0;
  double value = 0;
  bool flag = false;
  std::vector<double> list;
};

// The name becomes the test instance name, so every name must be unique. The call runs one member
// against the given library.
struct CardOnlyCase {
  const char* name;
  std::function<LinkStatus(LibFgen&, Outputs&)> call;
};

std::vector<CardOnlyCase> CardOnlyMembers() {
  using C = CardOnlyCase;
  // Calibration and configuration both have Load and Save, so the configuration entries carry a
  // prefix to keep the test names distinct.
  return {
      C{"get_File", [](LibFgen& f, Outputs& o) { return f.Calibration->get_File(1, 2, &o.text); }},
      C{"put_File", [](LibFgen& f, Outputs&) { return f.Calibration->put_File(1, 2, "x"); }},
      C{"get_RouteToInternalDmm",
        [](LibFgen& f, Outputs& o) { return f.Calibration->get_RouteToInternalDmm("CH1", &o.number); }},
      C{"put_RouteToInternalDmm",
        [](LibFgen& f, Outputs&) { return f.Calibration->put_RouteToInternalDmm("CH1", 1001); }},
      C{"Save", [](LibFgen& f, Outputs&) { return f.Calibration->Save(1, 2); }},
      C{"Load", [](LibFgen& f, Outputs&) { return f.Calibration->Load(1); }},
      C{"Read", [](LibFgen& f, Outputs& o) { return f.Calibration->Read("CH1", 1002, 5, true, &o.value); }},
      C{"Write", [](LibFgen& f, Outputs&) { return f.Calibration->Write("CH1", 1002, 5, true, 0.5); }},
      C{"get_DacRaw", [](LibFgen& f, Outputs& o) { return f.Calibration->get_DacRaw("CH1", &o.number); }},
      C{"put_DacRaw", [](LibFgen& f, Outputs&) { return f.Calibration->put_DacRaw("CH1", 1); }},
      C{"get_OffsetDacRaw", [](LibFgen& f, Outputs& o) { return f.Calibration->get_OffsetDacRaw("CH1", &o.number); }},
      C{"put_OffsetDacRaw", [](LibFgen& f, Outputs&) { return f.Calibration->put_OffsetDacRaw("CH1", 1); }},
      C{"LinearFit",
        [](LibFgen& f, Outputs& o) {
          // LinearFit gets two points and a count of 2, and fills the output list in place.
          return f.Calibration->LinearFit({1, 2}, {1, 2}, 2, o.list);
        }},
      C{"Delete", [](LibFgen& f, Outputs&) { return f.Configuration->Delete("a"); }},
      C{"DeleteAll", [](LibFgen& f, Outputs&) { return f.Configuration->DeleteAll(); }},
      C{"Exists", [](LibFgen& f, Outputs& o) { return f.Configuration->Exists("a", &o.flag); }},
      C{"ConfigurationLoad", [](LibFgen& f, Outputs&) { return f.Configuration->Load("a"); }},
      C{"ConfigurationSave", [](LibFgen& f, Outputs&) { return f.Configuration->Save("a"); }},
      C{"get_Count", [](LibFgen& f, Outputs& o) { return f.Configuration->get_Count(&o.number); }},
      C{"get_List", [](LibFgen& f, Outputs& o) { return f.Configuration->get_List(&o.text); }},
  };
}

class CardOnlyMember : public ::testing::TestWithParam<CardOnlyCase> {
 protected:
  // Each instance starts with a fresh, uninitialised session.
  test::FgenSession fgen_;
};

TEST_P(CardOnlyMember, IsRefusedInSimulationAfterTheInitialisedCheck) {
  Outputs outputs;
  // Before Initialize, every member reports kIviNotInitialized, so that check comes before the
  // simulation refusal.
  EXPECT_EQ(StatusOf([&] { return GetParam().call(fgen_.imp, outputs); }), kIviNotInitialized);
  ASSERT_EQ(fgen_.imp.Initialize("", false, false, test::kSimulated8), kSuccess);
  // The refusal is captured as the exception itself, so its code and its message text can both be
  // checked.
  const link::QARNException refused = test::FailureOf([&] { GetParam().call(fgen_.imp, outputs); });
  EXPECT_EQ(refused.code, kNotSupportedInSimulation);
  EXPECT_THAT(refused.message, ::testing::HasSubstr("Function not supported in simulation mode"));
}

INSTANTIATE_TEST_SUITE_P(Members, CardOnlyMember, ::testing::ValuesIn(CardOnlyMembers()),
                         [](const auto& info) { return std::string(info.param.name); });

class SimulatedStorage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fgen_.imp.Initialize("", false, false, test::kSimulated8), kSuccess); }
  test::FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

// Of the refused members, only get_File changes its output: "before" comes back empty. The
// coefficient list and the count keep their previous values.
TEST_F(SimulatedStorage, RefusedMembersTouchNoOutputButTheEmptiedFile) {
  std::string file = "before";
  EXPECT_EQ(StatusOf([&] { return lib_.Calibration->get_File(0, 0, &file); }), kNotSupportedInSimulation);
  EXPECT_EQ(file, "");
  std::vector<double> coefficients{1.0, 2.0};
  EXPECT_EQ(StatusOf([&] {
              return lib_.Calibration->LinearFit({1, 2}, {1, 2}, 2, coefficients);
            }),
            kNotSupportedInSimulation);
  EXPECT_EQ(coefficients, (std::vector<double>{1.0, 2.0}));
  std::int32_t count = 5;
  EXPECT_EQ(StatusOf([&] { return lib_.Configuration->get_Count(&count); }), kNotSupportedInSimulation);
  EXPECT_EQ(count, 5);
}

// The simulation refusal comes before the null-output checks.
TEST_F(SimulatedStorage, NullOutputsAreRefusedAsSimulatedFirst) {
  const std::vector<std::function<LinkStatus()>> calls{
      [&] { return lib_.Calibration->get_File(0, 0, nullptr); },
      [&] { return lib_.Calibration->get_RouteToInternalDmm("CH1", nullptr); },
      [&] { return lib_.Calibration->get_DacRaw("CH1", nullptr); },
      [&] { return lib_.Configuration->Exists("a", nullptr); },
      [&] { return lib_.Configuration->get_Count(nullptr); },
      [&] { return lib_.Configuration->get_List(nullptr); },
  };
  // The index goes into the failure message to show which call in the list broke the rule.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(StatusOf(calls[i]), kNotSupportedInSimulation) << i;
  }
}

TEST_F(SimulatedStorage, PlatformWorks) {
  EXPECT_EQ(lib_.InitiateGeneration(), kSuccess);
  // In simulation State reads 1000 even after InitiateGeneration, and the serial number is a fixed
  // text rather than a request to a card.
  EXPECT_EQ(lib_.Platform->State.Get(), 1000);
  EXPECT_EQ(lib_.Platform->SerialNumber.Get(), "Not available while simulating");

  // The log works in simulation too. It is written into a temporary folder that belongs to this
  // test alone.
  const test::TempFolder folder;
  const std::string log = (folder / "sim.log").string();
  EXPECT_EQ(lib_.Platform->OpenLogFile(log, "w"), kSuccess);
  EXPECT_EQ(lib_.Platform->CloseLogFile(), kSuccess);
  EXPECT_NE(test::ReadFile(log).find("ImpFgenPlatform::OpenLogFile"), std::string::npos);
}

}  // namespace
}  // namespace qarn::test
