#pragma once
// The modules of one mainframe (controller, cards, empty slots) behind one
// lock: every request and every out-of-band access runs under it.
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/card/CardFunctions.h"
#include "emulator/card/CardState.h"
#include "emulator/dispatch/Dispatch.h"
#include "emulator/mainframe/Controller.h"

namespace qarn::emu {

struct CardSlot {
  int slot = 0;                // 1..99, at most the mainframe's last slot
  std::string model{};         // "mq5400_7108" or "mq5400_7104"
  std::string serialNumber{};  // empty: made up from the model and the slot
};

class MainframeModules {
 public:
  static constexpr int kHighestCardSlot = 99;

  // Throws std::invalid_argument for an unknown model, a slot outside
  // 1..lastSlot (or above 99) or a slot given twice.
  MainframeModules(const std::vector<CardSlot>& cards, int lastSlot, std::string firmwareRevision,
                   CardFunctions cardFunctions);

  DispatchResult Dispatch(std::uint8_t channel, std::uint32_t functionId, std::span<const std::uint8_t> payload,
                          ConnectionId connection);

  // A connection that closes gives up its claims.
  void DropClaims(ConnectionId connection);

  // Throws std::out_of_range when the slot holds no card.
  template <class F>
  decltype(auto) WithCard(int slot, F&& f) {
    std::lock_guard lock(mutex_);
    const auto found = cards_.find(slot);
    if (found == cards_.end()) throw std::out_of_range("no card in slot " + std::to_string(slot));
    return f(found->second);
  }

  template <class F>
  decltype(auto) WithController(F&& f) {
    std::lock_guard lock(mutex_);
    return f(controller_);
  }

 private:
  std::mutex mutex_;
  int lastSlot_;
  CardFunctions cardFunctions_;
  FunctionTable<ControllerState> controllerFunctions_ = ControllerFunctions();
  FunctionTable<EmptySlot> emptySlotFunctions_ = EmptySlotFunctions();
  ControllerState controller_;
  std::map<int, CardState> cards_;
};

}  // namespace qarn::emu
