#pragma once
// The driver's fixed table of supported models and their families.

#include <string_view>

namespace qarn::framework {

bool IsModelInTable(std::string_view model);
bool IsModelOfFamily(std::string_view model, std::string_view family);

}  // namespace qarn::framework
