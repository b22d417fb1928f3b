#pragma once
// The one body of every function-style export: output pointers checked,
// the member's interface fetched, inputs converted, the member called, its
// result translated and recorded, outputs written only for a status that is
// not negative (a copy's result replacing a status of exactly 0), everything
// freed. No exception leaves it.
//
//   return CallMember<&IQARNFgenOutput::get_Enabled>(vi, Text(ChannelName), BoolOut(Val, "Val"));

#include <array>
#include <cstddef>
#include <new>
#include <tuple>
#include <utility>

#include "compat/object/ComPtr.h"
#include "ivic/errors/IviCError.h"
#include "ivic/exports/Adapters.h"
#include "ivic/session/DriverInterface.h"
#include "ivic/session/DriverObject.h"

namespace qarn::ivic::exports {

template <class Member>
struct MemberTraits;

template <class C, class... P>
struct MemberTraits<HRESULT (C::*)(P...)> {
  using Class = C;
  using Params = std::tuple<P...>;
};

namespace detail {

// Positions of the adapters that pass an argument, in order.
template <class... Adapters>
constexpr auto PassingPositions() {
  constexpr bool passes[] = {Adapters::kPasses..., false};
  constexpr std::size_t count = (std::size_t{Adapters::kPasses} + ... + 0);
  std::array<std::size_t, count> positions{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < sizeof...(Adapters); ++i) {
    if (passes[i]) {
      positions[next++] = i;
    }
  }
  return positions;
}

// Runs an export's body; no exception leaves it.
template <class Body>
ViStatus Guarded(ViSession vi, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ReportStatus(vi, kStatusOutOfMemory);
  } catch (...) {
    return ReportStatus(vi, kStatusCannotRecover);
  }
}

// Step 1: the output pointers, in parameter order; the first NULL refuses.
template <class... Adapters>
ViStatus CheckOutputs([[maybe_unused]] ViSession vi, const Adapters&... adapters) noexcept {
  ViStatus status = VI_SUCCESS;
  ((status = status == VI_SUCCESS ? adapters.Check(vi) : status), ...);
  return status;
}

// Steps 3 to 6 with the interface in hand.
template <auto Member, class Interface, class... Adapters>
ViStatus CallWith(ViSession vi, Interface* object, const Adapters&... adapters) {
  using Params = typename MemberTraits<decltype(Member)>::Params;
  constexpr auto positions = PassingPositions<Adapters...>();
  static_assert(positions.size() == std::tuple_size_v<Params>, "the adapters do not match the member's parameters");
  const auto given = std::tie(adapters...);
  return [&]<std::size_t... K>(std::index_sequence<K...>) {
    std::tuple<Bound<std::remove_cvref_t<std::tuple_element_t<positions[K], decltype(given)>>,
                     std::tuple_element_t<K, Params>>...>
        bound{std::get<positions[K]>(given)...};
    ViStatus status = VI_SUCCESS;
    ((status = status == VI_SUCCESS ? std::get<K>(bound).Prepare(vi) : status), ...);
    if (status != VI_SUCCESS) {
      return status;
    }
    status = HrToViStatus(vi, (object->*Member)(std::get<K>(bound).Arg()...));
    if (status < 0) {
      return status;
    }
    // Every output is written; the first non-zero result stands.
    const auto deliver = [&](auto& output) {
      const ViStatus copied = output.Deliver(vi);
      status = status == VI_SUCCESS ? copied : status;
    };
    (deliver(std::get<K>(bound)), ..., (void)deliver);
    return status;
  }
  (std::make_index_sequence<positions.size()>{});
}

}  // namespace detail

// Interface defaults to the member's own; give it where the member is
// inherited (IIviComponentIdentity members through IIviDriverIdentity).
template <auto Member, class Interface = typename MemberTraits<decltype(Member)>::Class, class... Adapters>
[[nodiscard]] ViStatus CallMember(ViSession vi, const Adapters&... adapters) noexcept {
  return detail::Guarded(vi, [&] {
    ViStatus status = detail::CheckOutputs(vi, adapters...);
    if (status != VI_SUCCESS) {
      return status;
    }
    compat::ComPtr<Interface> object;
    status = GetDriverInterface(vi, &object);
    if (status != VI_SUCCESS) {
      return status;
    }
    return detail::CallWith<Member>(vi, object.Get(), adapters...);
  });
}

// Steps 3 to 6 on an interface the export already holds, for exports that
// call more than one member of it.
template <auto Member, class Interface, class... Adapters>
[[nodiscard]] ViStatus CallMemberOn(ViSession vi, Interface* object, const Adapters&... adapters) noexcept {
  return detail::Guarded(vi, [&] {
    const ViStatus status = detail::CheckOutputs(vi, adapters...);
    return status != VI_SUCCESS ? status : detail::CallWith<Member>(vi, object, adapters...);
  });
}

// As CallMember, on a new object of the class made for this one call
// instead of the session's object (identity questions without a session).
template <auto Member, class Interface = typename MemberTraits<decltype(Member)>::Class, class... Adapters>
[[nodiscard]] ViStatus CallMemberOfNewObject(ViSession vi, REFCLSID classId, const Adapters&... adapters) noexcept {
  return detail::Guarded(vi, [&] {
    ViStatus status = detail::CheckOutputs(vi, adapters...);
    if (status != VI_SUCCESS) {
      return status;
    }
    compat::ComPtr<IUnknown> made;
    const HRESULT created = CreateDriverObject(classId, made.ReleaseAndGetAddressOf());
    if (FAILED(created)) {
      return ReportCreationFailure(vi, created);
    }
    compat::ComPtr<Interface> object;
    const HRESULT asked = made.As(&object);
    if (FAILED(asked) || !object) {
      return HrToViStatusWithoutErrorInfo(vi, FAILED(asked) ? asked : E_NOINTERFACE);
    }
    made.Reset();
    return detail::CallWith<Member>(vi, object.Get(), adapters...);
  });
}

}  // namespace qarn::ivic::exports
