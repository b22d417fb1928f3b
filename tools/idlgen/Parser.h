#pragma once

// Reads the description text into the model. Every fault names its line.

#include <string>

#include "Model.h"

namespace qarn::idlgen {

Description Parse(const std::string& text, const std::string& fileName);

}  // namespace qarn::idlgen
