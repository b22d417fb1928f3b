#pragma once
// What a card setting accepts (SettingRow::check): the card answers any other
// value with a status and keeps the setting as it was.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "emulator/card/CardState.h"
#include "emulator/wire/Item.h"
#include "emulator/wire/Status.h"

namespace qarn::emu::check {

using Check = std::function<std::int32_t(const CardState&, const Item&)>;

// One of the values of an enumeration ("%4").
inline Check OneOf(std::initializer_list<std::int32_t> values) {
  return [accepted = std::vector<std::int32_t>(values)](const CardState&, const Item& value) {
    for (const std::int32_t known : accepted) {
      if (value.AsInt32() == known) return status::kSuccess;
    }
    return status::kInvalidValue;
  };
}

// From low to high, both included ("%8"); not a number never is.
inline Check Between(double low, double high, std::int32_t refusal = status::kInvalidValue) {
  return [=](const CardState&, const Item& value) {
    const double number = value.AsDouble();
    return number >= low && number <= high ? status::kSuccess : refusal;
  };
}

// low or more ("%4").
inline Check AtLeast(std::int32_t low) {
  return [=](const CardState&, const Item& value) {
    return value.AsInt32() >= low ? status::kSuccess : status::kInvalidValue;
  };
}

// A channel index of this card ("%4").
inline Check AChannel() {
  return [](const CardState& card, const Item& value) {
    return card.HasChannel(value.AsInt32()) ? status::kSuccess : status::kUnknownChannel;
  };
}

// An edge: rise 1000, fall 1001.
inline Check Slope() { return OneOf({1000, 1001}); }

// None (0) or one of the backplane trigger lines BPL0 to BPL7 (1000 to 1007).
inline Check BackplaneLine() { return OneOf({0, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}); }

}  // namespace qarn::emu::check
