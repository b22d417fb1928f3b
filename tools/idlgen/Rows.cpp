/*
 * Picks and spells each driver-class operation's row type from member markings and interface
 * settings. RowOf decides the kind of row: handrow first, then a getter that returns an interface,
 * then a bridge through the interface's group. RowType and CheckRows both build on RowOf. Both
 * expect a description that Resolve has already accepted.
 */
#include "Rows.h"

#include "Error.h"
#include "Resolve.h"

namespace qarn::idlgen {

RowKind RowOf(const Description& description, const Interface& iface, const Member& member) {
  if (member.handRow) {
    return RowKind::Hand;
  }
  // Reading params.back() is sound for a get, since NameParams requires every get to end with its
  // retval.
  if (member.kind == Kind::Get && KindOf(description, member.params.back().type.element) == ElementKind::Interface) {
    return RowKind::Child;
  }
  if (iface.group.empty()) {
    throw DescriptionError(member.line, iface.name + "_" + member.name +
                                            " has no driver row: its interface names no group= and it is not handrow");
  }
  return RowKind::Bridge;
}

// With interface IFoo, group G, member get_X and a stored status, the result is
// "BridgeRow<m::IFoo_get_X, groups::G, &groups::G::Type::get_X, Status::Stored>".
std::string RowType(const Description& description, const Interface& iface, const Member& member) {
  const std::string name = iface.name + "_" + member.name;
  switch (RowOf(description, iface, member)) {
    case RowKind::Hand: return "rows::" + name;
    case RowKind::Child: return "ChildRow<m::" + name + ", " + member.params.back().type.element + ">";
    case RowKind::Bridge: break;
  }
  const std::string group = "groups::" + iface.group;
  return "BridgeRow<m::" + name + ", " + group + ", &" + group + "::Type::" + member.name +
         ", Status::" + (iface.storedStatus ? "Stored" : "Dropped") + ">";
}

bool InherentRow(const Description& description, const Interface& iface) {
  // Dereferences the coclass, which CheckCoclass has already required to exist.
  return !iface.Own() || description.coclass->entries.front().interface == iface.name;
}

// Only Operation members need rows, and handrow is refused on any other member. RowOf is called
// only for its refusal of an operation without a group.
void CheckRows(const Description& description) {
  for (const Interface& iface : description.interfaces) {
    for (const Member& member : iface.members) {
      if (member.resolvedImpl != Impl::Operation) {
        if (member.handRow) {
          throw DescriptionError(member.line, "handrow on a member that is no driver-class operation");
        }
        continue;
      }
      (void)RowOf(description, iface, member);
    }
  }
}

}  // namespace qarn::idlgen
