#pragma once
// Test suites that open sessions of the real driver: a temporary registry
// with libqarnfgen.so registered by qarn-regsvr for the suite's life, and
// sessions on an emulated card (a mainframe of its own on a loopback
// address, the card in slot 2) or simulated.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "QarnFgen.h"
#include "compat/core/LiveCountCheck.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "emulator/Mainframe.h"

namespace qarn::test {

class RegisteredDriverSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry_ = std::make_unique<TempRegistry>();
    EXPECT_EQ(RunProgram({QARN_REGSVR, QARN_DRIVER_MODULE}), 0);
  }
  static void TearDownTestSuite() { registry_.reset(); }

  // The text recorded for the last failure on a session.
  static std::string ErrorText(ViSession vi) {
    ViStatus code = 0;
    char text[1024] = "";
    (void)QarnFgen_GetError(vi, &code, sizeof text, text);
    return text;
  }

  void Open(const std::string& host, const char* options) {
    const std::string resource = "TCPIP0::" + host + "::inst0::INSTR";
    ASSERT_EQ(QarnFgen_InitWithOptions(resource.c_str(), VI_FALSE, VI_FALSE, options, &vi_), VI_SUCCESS)
        << ErrorText(0);
  }
  void TearDown() override {
    if (vi_ != 0) {
      EXPECT_EQ(QarnFgen_close(vi_), VI_SUCCESS) << ErrorText(0);
    }
  }

  LiveCountCheck counts_;
  ViSession vi_ = 0;

 private:
  static inline std::unique_ptr<TempRegistry> registry_;
};

// A session on an 8-channel card in slot 2 of an emulated mainframe.
class EmulatedSessionSuite : public RegisteredDriverSuite {
 protected:
  EmulatedSessionSuite() : mainframe_({.cards = {{2, "mq5400_7108"}}}) { mainframe_.Start(); }

  void SetUp() override { Open(mainframe_.Host(), "Simulate=False, QueryInstrStatus=False, DriverSetup=Slots=(2)"); }

  emu::Mainframe mainframe_;
};

// A simulated session of the same card.
class SimulatedSessionSuite : public RegisteredDriverSuite {
 protected:
  void SetUp() override { Open("127.0.113.250", "Simulate=True, DriverSetup=Slots=(2=mq5400_7108)"); }
};

}  // namespace qarn::test
