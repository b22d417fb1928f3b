/*
 * Answers model checks from a fixed, compiled-in table of model and family pairs. Lookups compare
 * exactly, case included, and the table is scanned from start to end.
 */
#include "framework/node/ModelFamilies.h"

#include <algorithm>

namespace qarn::framework {
namespace {

struct ModelFamily {
  std::string_view model;
  std::string_view family;
};

// Both rows have the family "Default". A family check with any other name is false for every
// model.
constexpr ModelFamily kModelFamilies[] = {
    {"mq5400-7108", "Default"},
    {"mq5400-7104", "Default"},
};

}  // namespace

bool IsModelInTable(std::string_view model) {
  // A model matches only if its text is identical, so "MQ5400-7108" is not known.
  return std::ranges::any_of(kModelFamilies, [&](const ModelFamily& row) { return row.model == model; });
}

bool IsModelOfFamily(std::string_view model, std::string_view family) {
  return std::ranges::any_of(kModelFamilies,
                             [&](const ModelFamily& row) { return row.model == model && row.family == family; });
}

}  // namespace qarn::framework
