#pragma once
// One row of the member table: how an operation of the driver class reaches
// the implementation. The shape says what the bridge does around the call,
// the group and the operation name the Lib operation (or property member)
// it calls. MemberRow<member> pairs a COM member with its row.

#include <cstdint>

#include "fgen/interfaces/LibFgen.h"
#include "fgen/interfaces/LibFgenAM.h"
#include "fgen/interfaces/LibFgenArbitrary.h"
#include "fgen/interfaces/LibFgenArbitrarySequence.h"
#include "fgen/interfaces/LibFgenArbitraryWaveform.h"
#include "fgen/interfaces/LibFgenCalibration.h"
#include "fgen/interfaces/LibFgenConfiguration.h"
#include "fgen/interfaces/LibFgenEvent.h"
#include "fgen/interfaces/LibFgenFM.h"
#include "fgen/interfaces/LibFgenMarker.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibFgenPlatform.h"
#include "fgen/interfaces/LibFgenStandardWaveform.h"
#include "fgen/interfaces/LibFgenTrigger.h"
#include "interfaces/MemberInfo.h"

namespace qarn::driver {

enum class Shape : std::uint8_t {
  Put,           // inputs only; the status is dropped
  Get,           // outputs stored after a normal return; the status is dropped
  StatusStored,  // as Get, and the status becomes the result
  TextResult,    // the operation returns the text output
  PropertyText,  // a text property member read with Get
  HandleResult,  // Create: input arrays, the operation returns the new handle
  ArrayResult,   // Retrieve, GetList: the operation fills lists for [in,out] arrays
  LinearFit,     // two input arrays and one [in,out] array
  Child,         // an interface of the driver object itself
};

enum class Group : std::uint8_t {
  Output,
  StandardWaveform,
  Trigger,
  Marker,
  AM,
  FM,
  Arbitrary,
  ArbitraryWaveform,
  ArbitrarySequence,
  Calibration,
  Configuration,
  Platform,
  Event,
};

// The Lib interface of a group and where the driver's LibFgen keeps it.
template <Group G>
struct GroupOf;

template <class L, L* fgen::LibFgen::*Member>
struct RootGroup {
  using Lib = L;
  static Lib& In(fgen::LibFgen& lib) { return *(lib.*Member); }
};

template <class L, L* fgen::LibFgenArbitrary::*Member>
struct ArbitraryGroup {
  using Lib = L;
  static Lib& In(fgen::LibFgen& lib) { return *(lib.Arbitrary->*Member); }
};

// clang-format off
template <> struct GroupOf<Group::Output> : RootGroup<fgen::LibFgenOutput, &fgen::LibFgen::Output> {};
template <> struct GroupOf<Group::StandardWaveform>
    : RootGroup<fgen::LibFgenStandardWaveform, &fgen::LibFgen::StandardWaveform> {};
template <> struct GroupOf<Group::Trigger> : RootGroup<fgen::LibFgenTrigger, &fgen::LibFgen::Trigger> {};
template <> struct GroupOf<Group::Marker> : RootGroup<fgen::LibFgenMarker, &fgen::LibFgen::Marker> {};
template <> struct GroupOf<Group::AM> : RootGroup<fgen::LibFgenAM, &fgen::LibFgen::AM> {};
template <> struct GroupOf<Group::FM> : RootGroup<fgen::LibFgenFM, &fgen::LibFgen::FM> {};
template <> struct GroupOf<Group::Arbitrary> : RootGroup<fgen::LibFgenArbitrary, &fgen::LibFgen::Arbitrary> {};
template <> struct GroupOf<Group::ArbitraryWaveform>
    : ArbitraryGroup<fgen::LibFgenArbitraryWaveform, &fgen::LibFgenArbitrary::Waveform> {};
template <> struct GroupOf<Group::ArbitrarySequence>
    : ArbitraryGroup<fgen::LibFgenArbitrarySequence, &fgen::LibFgenArbitrary::Sequence> {};
template <> struct GroupOf<Group::Calibration>
    : RootGroup<fgen::LibFgenCalibration, &fgen::LibFgen::Calibration> {};
template <> struct GroupOf<Group::Configuration>
    : RootGroup<fgen::LibFgenConfiguration, &fgen::LibFgen::Configuration> {};
template <> struct GroupOf<Group::Platform> : RootGroup<fgen::LibFgenPlatform, &fgen::LibFgen::Platform> {};
template <> struct GroupOf<Group::Event> : RootGroup<fgen::LibFgenEvent, &fgen::LibFgen::Event> {};
// clang-format on

template <Shape S, Group G, auto Operation>
struct Row {
  static constexpr Shape shape = S;
  static constexpr Group group = G;
  // A member function of GroupOf<G>::Lib, or a property member for PropertyText.
  static constexpr auto operation = Operation;
};

// A child getter: no group, no operation.
template <class Interface>
struct ChildRow {
  static constexpr Shape shape = Shape::Child;
  using Child = Interface;
};

template <const interfaces::MemberInfo& Member>
struct MemberRow;

}  // namespace qarn::driver
