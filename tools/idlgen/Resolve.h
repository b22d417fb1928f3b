#pragma once

// Derives slots, dispatch ids, accessor names, parameter check and trace
// names and each member's implementation, and refuses a description whose
// names or ids are wrong (the counts are Expectations.h's).

#include "Model.h"

namespace qarn::idlgen {

void Resolve(Description& description);

// What kind of type an element name is.
enum class ElementKind { Bool, Long, Double, Text, OwnEnum, ClassEnum, Interface, Unknown };
ElementKind KindOf(const Description& description, const std::string& element);

}  // namespace qarn::idlgen
