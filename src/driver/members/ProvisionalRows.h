/*
 * Defines the row kinds a member table is written with. BridgeRow ties a member's info to a group,
 * a Lib operation and whether the returned status is kept or dropped. ChildRow ties a member to a
 * child interface. RootGroup and ArbitraryGroup find a group's object inside a LibFgen, the second
 * through its Arbitrary object. RowIndex finds a member's row in a tuple of rows at compile time.
 */
#pragma once
// Stand-in for the bridge's row kinds and groups until the driver class
// lands; the same names and members, so the tables do not change.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "fgen/interfaces/LibFgen.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "interfaces/MemberInfo.h"

namespace qarn::driver {

enum class Shape {
  Bridge,
  Framework,
  ChildGetter,
  Arrays,
};

enum class Status {
  Dropped,
  Stored,
};

struct NoSteps {};

// Steps defaults to NoSteps when a row needs no extra steps.
template <const interfaces::MemberInfo& M, class Group, auto Operation, Status S, class Steps = NoSteps>
struct BridgeRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::Bridge;
  using GroupType = Group;
  static constexpr auto kOperation = Operation;
  static constexpr Status kStatus = S;
  using StepsType = Steps;
};

template <const interfaces::MemberInfo& M, class Interface>
struct ChildRow {
  static constexpr const interfaces::MemberInfo& kMember = M;
  static constexpr Shape kShape = Shape::ChildGetter;
  using InterfaceType = Interface;
  using StepsType = NoSteps;
};

template <auto Field>
struct RootGroup {
  static auto* Of(fgen::LibFgen& root) { return root.*Field; }
};

template <auto Field>
struct ArbitraryGroup {
  // A null Arbitrary yields null instead of a dereference, so the callers' null-group check
  // returns E_POINTER.
  static auto* Of(fgen::LibFgen& root) { return root.Arbitrary != nullptr ? root.Arbitrary->*Field : nullptr; }
};

namespace groups {
using Output = RootGroup<&fgen::LibFgen::Output>;
using Trigger = RootGroup<&fgen::LibFgen::Trigger>;
using StandardWaveform = RootGroup<&fgen::LibFgen::StandardWaveform>;
using Arbitrary = RootGroup<&fgen::LibFgen::Arbitrary>;
using AM = RootGroup<&fgen::LibFgen::AM>;
using FM = RootGroup<&fgen::LibFgen::FM>;
using Marker = RootGroup<&fgen::LibFgen::Marker>;
using Calibration = RootGroup<&fgen::LibFgen::Calibration>;
using Configuration = RootGroup<&fgen::LibFgen::Configuration>;
using Platform = RootGroup<&fgen::LibFgen::Platform>;
using Event = RootGroup<&fgen::LibFgen::Event>;
using ArbitraryWaveform = ArbitraryGroup<&fgen::LibFgenArbitrary::Waveform>;
using ArbitrarySequence = ArbitraryGroup<&fgen::LibFgenArbitrary::Sequence>;
}  // namespace groups

template <const interfaces::MemberInfo& M, class... Rows>
constexpr std::size_t RowIndex(const std::tuple<Rows...>*) {
  // Rows match by the address of their MemberInfo, not by its contents, so two equal MemberInfo
  // objects at different addresses never match.
  constexpr std::array<bool, sizeof...(Rows)> matches{(&Rows::kMember == &M)...};
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (matches[i]) {
      return i;
    }
  }
  // With no match the result is the row count, so a table of three rows without M gives 3, which
  // RunMember's static_assert rejects. When rows repeat a member, the first one wins.
  return matches.size();
}

}  // namespace qarn::driver
