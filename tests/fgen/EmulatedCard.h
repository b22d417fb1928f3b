#pragma once
// The fixture the capability tests start from: an emulated mainframe on a
// loopback address of its own with an 8-channel card in slot 2, and an
// implementation initialised on it (which leaves the card generating), with
// an empty request log. A protocol violation seen by the card fails the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "emulator/Mainframe.h"
#include "fgen/FgenTestSupport.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

inline constexpr int kSlot = 2;

inline std::string RealCardOptions() { return "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)"; }

// A mainframe with the card in its slot.
inline emu::MainframeOptions OneCard(emu::CardFunctions functions = emu::DefaultCardFunctions()) {
  return {.cards = {{kSlot, "mq5400_7108"}}, .cardFunctions = std::move(functions)};
}

class EmulatedCard : public ::testing::Test {
 protected:
  explicit EmulatedCard(emu::MainframeOptions options = OneCard()) : mainframe_(std::move(options)) {
    mainframe_.Start();
  }
  ~EmulatedCard() override { EXPECT_THAT(mainframe_.Violations(), ::testing::IsEmpty()); }

  void SetUp() override {
    const std::string resource = "TCPIP0::" + mainframe_.Host() + "::inst0::INSTR";
    ASSERT_EQ(StatusOf([&] { return lib_.Initialize(resource, false, false, RealCardOptions()); }),
              link::status::kSuccess);
    mainframe_.ClearLog();
  }

  std::vector<std::uint32_t> Ids() const { return mainframe_.FunctionIds(); }
  FgenCaches& Caches() { return fgen_.State().caches; }

  template <class F>
  decltype(auto) WithCard(F&& f) {
    return mainframe_.WithCard(kSlot, std::forward<F>(f));
  }

  emu::Mainframe mainframe_;
  FgenSession fgen_;
  LibFgen& lib_ = fgen_.imp;
};

}  // namespace qarn::test
