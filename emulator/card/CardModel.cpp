/*
 * Looks up a slot-list name in a fixed table of two models and returns a copy of the match, or
 * nothing for an unknown name.
 */
#include "emulator/card/CardModel.h"

#include <array>

namespace qarn::emu {

std::optional<CardModel> FindCardModel(std::string_view name) {
  static const std::array<CardModel, 2> kModels{{
      {"mq5400_7108", 8, "mq5400-7108"},
      {"mq5400_7104", 4, "mq5400-7104"},
  }};
  for (const CardModel& model : kModels) {
    if (model.name == name) return model;
  }
  return std::nullopt;
}

}  // namespace qarn::emu
