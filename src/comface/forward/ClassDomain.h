#pragma once
// The values an IviFgen class enumeration may carry across to the driver's
// own enumeration: the same numbers, but only these.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace qarn::comface {

template <std::size_t N>
struct ClassDomain {
  std::array<std::int32_t, N> values;

  constexpr bool Contains(std::int32_t value) const {
    return std::find(values.begin(), values.end(), value) != values.end();
  }
};

// The nine class domains.
inline constexpr ClassDomain<3> kOutputModeDomain{{0, 1, 2}};
inline constexpr ClassDomain<2> kOperationModeDomain{{0, 1}};
inline constexpr ClassDomain<3> kReferenceClockSourceDomain{{0, 1, 101}};
inline constexpr ClassDomain<3> kTriggerSourceDomain{{1, 2, 3}};
inline constexpr ClassDomain<6> kWaveformDomain{{1, 2, 3, 4, 5, 6}};
inline constexpr ClassDomain<2> kAMSourceDomain{{0, 1}};
inline constexpr ClassDomain<5> kAMInternalWaveformDomain{{1, 2, 3, 4, 5}};
inline constexpr ClassDomain<2> kFMSourceDomain{{0, 1}};
inline constexpr ClassDomain<5> kFMInternalWaveformDomain{{1, 2, 3, 4, 5}};

}  // namespace qarn::comface
