#pragma once
// The fixture of the end-to-end tests: the driver module registered once
// per test program in a temporary registry folder, one emulated mainframe
// per test on a loopback address of its own (an 8-channel card in slot 2),
// and a driver object created through the ProgID, as a client makes it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "emulator/Mainframe.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace qarn::test {

inline constexpr int kSlot = 2;

// Registers the module on first use; COM started on the calling thread.
void EnsureDriverRegistered();

// A new driver object, created through "QARNFgen.QARNFgen".
compat::ComPtr<IIviDriver> CreateDriver();

template <class Interface>
compat::ComPtr<Interface> As(IUnknown* object) {
  compat::ComPtr<Interface> result;
  EXPECT_EQ(
      object->QueryInterface(compat::IidOf<Interface>(), reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())),
      S_OK);
  return result;
}

class DriverTest : public ::testing::Test {
 protected:
  explicit DriverTest(emu::MainframeOptions options = {.cards = {{kSlot, "mq5400_7108"}}});
  ~DriverTest() override;

  std::string Resource() const { return "TCPIP0::" + mainframe_.Host() + "::inst0::INSTR"; }
  // Initialize on the card; options before the DriverSetup part end in
  // ", ", DriverSetup keys after the slot list start with ", ".
  HRESULT Open(const std::string& firstOptions = "", const std::string& moreSetup = "");
  HRESULT OpenSimulated();

  template <class Interface>
  compat::ComPtr<Interface> Get() const {
    return As<Interface>(driver_.Get());
  }
  // Requests of one function the card received since the log was cleared.
  std::size_t Requests(std::uint32_t functionId) const;

  emu::Mainframe mainframe_;
  compat::ComPtr<IIviDriver> driver_;
};

}  // namespace qarn::test
