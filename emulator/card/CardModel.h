#pragma once
// The card models that can sit in a slot.
#include <optional>
#include <string>
#include <string_view>

namespace qarn::emu {

struct CardModel {
  std::string name;  // as a slot list names it: "mq5400_7108"
  int channelCount = 0;
  std::string modelText;  // as the card reports it: "mq5400-7108"
};

std::optional<CardModel> FindCardModel(std::string_view name);

}  // namespace qarn::emu
