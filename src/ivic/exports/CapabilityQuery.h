#pragma once
// The IviFgen capability queries: four limits of one interface read in one
// call. The pointers are checked in order first; the limits are written only
// when all four were read, and the first failure is the result.

#include <array>
#include <cstddef>

#include "ivic/exports/ExportCall.h"

namespace qarn::ivic::exports {

struct CapabilityOutput {
  ViInt32* out;
  const char* name;
};

namespace detail {

// One limit into its local; the first failure stays, a warning gives way to it.
template <auto Member, class Interface>
void ReadLimit(ViSession vi, Interface* object, ViInt32* local, const char* name, ViStatus* status) {
  if (*status < 0) {
    return;
  }
  const ViStatus got = CallMemberOn<Member>(vi, object, NumberOut(local, name));
  *status = *status == VI_SUCCESS || got < 0 ? got : *status;
}

}  // namespace detail

template <auto First, auto Second, auto Third, auto Fourth>
[[nodiscard]] ViStatus QueryCapabilities(ViSession vi, const std::array<CapabilityOutput, 4>& outputs) noexcept {
  using Interface = typename MemberTraits<decltype(First)>::Class;
  return detail::Guarded(vi, [&] {
    for (const CapabilityOutput& output : outputs) {
      if (output.out == nullptr) {
        return ReportNullParameter(vi, output.name);
      }
    }
    compat::ComPtr<Interface> object;
    ViStatus status = GetDriverInterface(vi, &object);
    if (status != VI_SUCCESS) {
      return status;
    }
    std::array<ViInt32, 4> read{};
    detail::ReadLimit<First>(vi, object.Get(), &read[0], outputs[0].name, &status);
    detail::ReadLimit<Second>(vi, object.Get(), &read[1], outputs[1].name, &status);
    detail::ReadLimit<Third>(vi, object.Get(), &read[2], outputs[2].name, &status);
    detail::ReadLimit<Fourth>(vi, object.Get(), &read[3], outputs[3].name, &status);
    if (status < 0) {
      return status;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      *outputs[i].out = read[i];
    }
    return status;
  });
}

}  // namespace qarn::ivic::exports
