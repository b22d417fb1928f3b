#pragma once
// The capability groups of the implementation that a member row names: the
// group's name (for the member table and tests), its type (whose operation
// of the member's name a rule row calls) and how it is reached from the
// root object.

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

// Every group's type whole: a row calls its operations.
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
#include "fgen/interfaces/LibInherentCapabilityDriverOperation.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"

namespace qarn::driver {

// A name as a template argument.
template <std::size_t N>
struct GroupName {
  constexpr GroupName(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      chars[i] = text[i];
    }
  }
  constexpr std::string_view View() const { return {chars, N - 1}; }
  char chars[N]{};
};

// The type a group pointer of an object of type Owner points at.
template <class Owner, auto Field>
using PointeeOf = std::remove_pointer_t<std::remove_cvref_t<decltype(std::declval<Owner&>().*Field)>>;

// A public group pointer of the root, e.g. &LibFgen::Identity.
template <auto Field, GroupName Name>
struct RootGroup {
  static constexpr std::string_view kName = Name.View();
  using Type = PointeeOf<fgen::LibFgen, Field>;
  static Type* Of(fgen::LibFgen& root) { return root.*Field; }
};

// The root object itself.
struct Root {
  static constexpr std::string_view kName = "LibFgen";
  using Type = fgen::LibFgen;
  static fgen::LibFgen* Of(fgen::LibFgen& root) { return &root; }
};

// The two groups below the arbitrary group.
template <auto Field, GroupName Name>
struct ArbitraryGroup {
  static constexpr std::string_view kName = Name.View();
  using Type = PointeeOf<fgen::LibFgenArbitrary, Field>;
  static Type* Of(fgen::LibFgen& root) { return root.Arbitrary != nullptr ? root.Arbitrary->*Field : nullptr; }
};

// The interface description names a group of its interfaces' rows by
// these names.
namespace groups {
using Root = driver::Root;
using Identity = RootGroup<&fgen::LibFgen::Identity, "Identity">;
using DriverOperation = RootGroup<&fgen::LibFgen::DriverOperation, "DriverOperation">;
using Utility = RootGroup<&fgen::LibFgen::Utility, "Utility">;
using Output = RootGroup<&fgen::LibFgen::Output, "Output">;
using Trigger = RootGroup<&fgen::LibFgen::Trigger, "Trigger">;
using StandardWaveform = RootGroup<&fgen::LibFgen::StandardWaveform, "StandardWaveform">;
using Arbitrary = RootGroup<&fgen::LibFgen::Arbitrary, "Arbitrary">;
using AM = RootGroup<&fgen::LibFgen::AM, "AM">;
using FM = RootGroup<&fgen::LibFgen::FM, "FM">;
using Marker = RootGroup<&fgen::LibFgen::Marker, "Marker">;
using Calibration = RootGroup<&fgen::LibFgen::Calibration, "Calibration">;
using Configuration = RootGroup<&fgen::LibFgen::Configuration, "Configuration">;
using Platform = RootGroup<&fgen::LibFgen::Platform, "Platform">;
using Event = RootGroup<&fgen::LibFgen::Event, "Event">;
using ArbitraryWaveform = ArbitraryGroup<&fgen::LibFgenArbitrary::Waveform, "Arbitrary.Waveform">;
using ArbitrarySequence = ArbitraryGroup<&fgen::LibFgenArbitrary::Sequence, "Arbitrary.Sequence">;
}  // namespace groups

}  // namespace qarn::driver
