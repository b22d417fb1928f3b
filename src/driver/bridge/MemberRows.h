#pragma once
// The kinds of row of the driver's member table. Every implementation
// operation of the driver class is one row: its member, its shape, and what
// the shape needs (the implementation's group and operation and whether the
// operation's status is kept; the framework's function; the child
// interface; or the array procedure), and the member's own steps around the
// call, if any.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "compat/base/HResults.h"
#include "compat/base/Types.h"
#include "interfaces/MemberInfo.h"

namespace qarn::driver {

enum class Shape {
  Bridge,       // one operation of the implementation
  Framework,    // the framework's function, its HRESULT unchanged
  ChildGetter,  // the object's own interface
  Arrays,       // one operation, with the member's own array procedure around it
};

enum class Status {
  Dropped,  // only a thrown record fails the member
  Stored,   // the returned status is the record's code
};

// Steps of a member around its bridge or framework call: Before ends the
// member with its HRESULT unless that is S_OK; After sees the result.
struct NoSteps {
  template <class Driver, class... Args>
  static HRESULT Before(Driver&, Args...) {
    return S_OK;
  }
  template <class Driver>
  static HRESULT After(Driver&, HRESULT hr) {
    return hr;
  }
};

template <const interfaces::MemberInfo& M, class Group, auto Operation, Status S, class Steps = NoSteps>
struct BridgeRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::Bridge;
  using GroupType = Group;
  static constexpr auto kOperation = Operation;
  static constexpr Status kStatus = S;
  using StepsType = Steps;
};

template <const interfaces::MemberInfo& M, auto Function, class Steps = NoSteps>
struct FrameworkRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::Framework;
  static constexpr auto kFunction = Function;
  using StepsType = Steps;
};

// A row whose arrays need steps of their own around the one operation
// (Procedure::Run).
template <const interfaces::MemberInfo& M, class Group, auto Operation, class Procedure>
struct ArrayRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::Arrays;
  using GroupType = Group;
  static constexpr auto kOperation = Operation;
  using ProcedureType = Procedure;
  using StepsType = NoSteps;
};

template <const interfaces::MemberInfo& M, class Interface>
struct ChildRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::ChildGetter;
  using InterfaceType = Interface;
  using StepsType = NoSteps;
};

// What tests and readers see of a row.
struct MemberRowInfo {
  const interfaces::MemberInfo* member;
  Shape shape;
  std::string_view group;  // bridges only
  Status status;           // bridges only
  bool steps;              // steps of its own around the call
};

template <class Row>
constexpr MemberRowInfo InfoOf() {
  constexpr bool steps = !std::is_same_v<typename Row::StepsType, NoSteps>;
  if constexpr (Row::kShape == Shape::Bridge) {
    return {&Row::kMember, Row::kShape, Row::GroupType::kName, Row::kStatus, steps};
  } else {
    return {&Row::kMember, Row::kShape, {}, Status::Dropped, steps};
  }
}

// The rows of a table as MemberRowInfo, in table order.
template <class Table>
struct TableInfo;
template <class... Rows>
struct TableInfo<std::tuple<Rows...>> {
  static constexpr std::array<MemberRowInfo, sizeof...(Rows)> kRows{InfoOf<Rows>()...};
};

// The position of the member's row in the table; the table's size when the
// member has none.
template <const interfaces::MemberInfo& M, class... Rows>
constexpr std::size_t RowIndex(const std::tuple<Rows...>*) {
  // By name: operation names are unique, and comparing the addresses of two
  // rows is no constant expression in every build (sanitizers).
  constexpr std::array<bool, sizeof...(Rows)> matches{(Rows::kMember.operation == M.operation)...};
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (matches[i]) {
      return i;
    }
  }
  return matches.size();
}

}  // namespace qarn::driver
