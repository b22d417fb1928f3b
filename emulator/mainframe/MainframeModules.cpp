/*
 * Builds the cards of one mainframe from their slot descriptions and routes each request by
 * channel: 0 goes to the controller table, a slot holding a card to the shared card table with
 * that card's state, and any other channel to the empty-slot table. Dispatch and DropClaims hold
 * the modules' mutex, so requests from different connections never run at the same time.
 */
#include "emulator/mainframe/MainframeModules.h"

#include "emulator/wire/ModuleType.h"

namespace qarn::emu {
namespace {

std::string DefaultSerialNumber(const CardModel& model, int slot) {
  // The number is the last four characters of the model name, so a name ending in 7108 in slot 7
  // gives SN7108-07. A name shorter than four characters makes substr throw std::out_of_range.
  const std::string number = model.name.substr(model.name.size() - 4);
  return "SN" + number + "-" + (slot < 10 ? "0" : "") + std::to_string(slot);
}

}  // namespace

MainframeModules::MainframeModules(const std::vector<CardSlot>& cards, int lastSlot, std::string firmwareRevision,
                                   CardFunctions cardFunctions)
    : lastSlot_(lastSlot), cardFunctions_(std::move(cardFunctions)), controller_{std::move(firmwareRevision)} {
  for (const CardSlot& card : cards) {
    const auto model = FindCardModel(card.model);
    if (!model) throw std::invalid_argument("unknown card model \"" + card.model + "\"");
    // kHighestCardSlot caps the slot at 99 even when lastSlot is larger.
    if (card.slot < 1 || card.slot > lastSlot || card.slot > kHighestCardSlot) {
      throw std::invalid_argument("slot " + std::to_string(card.slot) + " is outside 1.." + std::to_string(lastSlot));
    }
    std::string serial = card.serialNumber.empty() ? DefaultSerialNumber(*model, card.slot) : card.serialNumber;
    if (!cards_.try_emplace(card.slot, card.slot, *model, std::move(serial), cardFunctions_.Settings()).second) {
      throw std::invalid_argument("slot " + std::to_string(card.slot) + " given twice");
    }
  }
}

DispatchResult MainframeModules::Dispatch(std::uint8_t channel, std::uint32_t functionId,
                                          std::span<const std::uint8_t> payload, ConnectionId connection) {
  std::lock_guard lock(mutex_);
  if (channel == 0)
    return qarn::emu::Dispatch(controllerFunctions_, controller_, functionId, payload, connection, channel);
  const auto card = cards_.find(channel);
  if (card != cards_.end()) {
    return qarn::emu::Dispatch(cardFunctions_.Table(), card->second, functionId, payload, connection, channel);
  }
  // A temporary EmptySlot is built for each request. Its type tells a slot within the mainframe
  // from one past its last slot.
  EmptySlot empty{channel <= lastSlot_ ? module_type::kEmptySlot : module_type::kNoSlot};
  return qarn::emu::Dispatch(emptySlotFunctions_, empty, functionId, payload, connection, channel);
}

void MainframeModules::DropClaims(ConnectionId connection) {
  std::lock_guard lock(mutex_);
  for (auto& [slot, card] : cards_) {
    // Only claims held by this connection are released; claims held by other connections stay.
    if (card.claimHolder == connection) card.claimHolder = 0;
  }
}

}  // namespace qarn::emu
