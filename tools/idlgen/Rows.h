#pragma once

// The driver class's row of each operation: written by hand where the
// member is marked handrow, a child getter where it hands out one of the
// object's interfaces, else the rule's bridge row: the interface's
// implementation group, its operation of the member's name, and the
// interface's status.

#include <string>

#include "Model.h"

namespace qarn::idlgen {

enum class RowKind { Hand, Child, Bridge };

RowKind RowOf(const Description& description, const Interface& iface, const Member& member);

// The C++ type of the row, e.g. "rows::IIviDriver_Close".
std::string RowType(const Description& description, const Interface& iface, const Member& member);

// Rows of the inherent table: the IVI interfaces' and the class's default
// interface's; the others are the instrument's.
bool InherentRow(const Description& description, const Interface& iface);

// Refuses a marking that cannot hold and an operation without a row.
void CheckRows(const Description& description);

}  // namespace qarn::idlgen
