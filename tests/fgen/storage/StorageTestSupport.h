#pragma once
// A session on an emulated mainframe with one 8-channel card in slot 2, for
// the calibration, configuration and platform tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/Mainframe.h"
#include "emulator/card/FunctionGroups.h"
#include "fgen/EmulatedCard.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "link/session/TempFolder.h"

namespace qarn::test {

// The implementation's types by their own names, as in its tests.
using namespace fgen;

inline constexpr int kCardSlot = kSlot;

class OnCard : public EmulatedCard {
 protected:
  explicit OnCard(emu::MainframeOptions options = OneCard()) : EmulatedCard(std::move(options)) {}

  // The one request the card received since the log was cleared.
  std::vector<std::uint8_t> OnlyPayload() const {
    const std::vector<emu::RequestRecord> requests = mainframe_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? std::vector<std::uint8_t>{} : requests.front().payload;
  }
  // Opens the call log in a folder of the test's own.
  std::string OpenCallLog() {
    const std::string path = (logFolder_ / "call.log").string();
    EXPECT_EQ(lib_.Platform->OpenLogFile(path, "w"), link::status::kSuccess);
    return path;
  }

  test::TempFolder logFolder_;
};

// A card that only claims, counts its channels and generates, plus one
// function that answers as the test needs.
inline emu::CardFunctions CardAnswering(std::uint32_t id, std::string_view request, std::string_view reply,
                                        emu::CardFunctions::Handler handler) {
  emu::CardFunctions functions;
  emu::RegisterSystemFunctions(functions);
  emu::RegisterGenerationFunctions(functions);
  functions.Add(id, request, reply, std::move(handler));
  return functions;
}

// Big-endian bytes of a request payload.
inline std::vector<std::uint8_t> Int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

inline std::vector<std::uint8_t> DoubleBytes(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::vector<std::uint8_t> bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
  return bytes;
}

inline std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace qarn::test
