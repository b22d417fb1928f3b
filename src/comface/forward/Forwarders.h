#pragma once
// The class-compliant members: each calls the member of the same name on
// the driver's twin interface of the same object, through that interface,
// so the twin's own wrapper runs (lock again, its context, its checks, its
// trace record). Enumeration members carry the class value across as the
// same number, and only numbers of the class domain.

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "compat/base/Types.h"
#include "comface/forward/ForwardNames.h"
#include "framework/errors/Messages.h"

namespace qarn::comface {

// Calls member on the object seen as the twin interface. Every argument
// becomes the twin's parameter type (a class enumeration the driver's).
template <class Twin, class... Params, class D, class... Args>
HRESULT CallTwin(D* object, HRESULT (Twin::*member)(Params...), Args... args) {
  Twin* twin = static_cast<Twin*>(object);
  return (twin->*member)(static_cast<Params>(args)...);
}

// Plain forwarder: arguments and result unchanged.
template <class MI, class D, class... Args>
HRESULT ForwardPlain(D* object, Args... args) {
  return CallTwin(object, MI::kTwinMember, args...);
}

// Enumeration putter or configure method: the twin is called only with a
// value of the class domain.
template <class MI, class D, class... Args>
HRESULT ForwardEnumPutter(D* object, Args... args) {
  const auto value = static_cast<std::int32_t>(std::get<MI::kEnumPosition>(std::tie(args...)));
  if (!MI::kDomain.Contains(value)) {
    return object->ReportError(framework::messages::kEnumValueNotSupported, std::to_string(value),
                               ParameterPositionText(MI::kEnumPosition),
                               ForwardedMethodText(MI::kInterfaceName, MI::kMemberName));
  }
  return CallTwin(object, MI::kTwinMember, args...);
}

namespace detail {

template <class Twin, class... Params>
auto TwinOutputType(HRESULT (Twin::*)(Params...))
    -> std::remove_pointer_t<std::tuple_element_t<sizeof...(Params) - 1, std::tuple<Params...>>>;

template <class MI, class D, class Tuple, class Output, std::size_t... I>
HRESULT CallTwinWithOutput(D* object, const Tuple& leading, Output* output, std::index_sequence<I...>) {
  return CallTwin(object, MI::kTwinMember, std::get<I>(leading)..., output);
}

}  // namespace detail

// Enumeration getter: the twin writes into a local; only a value of the
// class domain reaches the caller's output, which otherwise keeps the 0 the
// wrapper stored.
template <class MI, class D, class... Args>
HRESULT ForwardEnumGetter(D* object, Args... args) {
  constexpr std::size_t kLeading = sizeof...(Args) - 1;
  const auto all = std::make_tuple(args...);
  auto* output = std::get<kLeading>(all);
  decltype(detail::TwinOutputType(MI::kTwinMember)) local{};
  const HRESULT hr = detail::CallTwinWithOutput<MI>(object, all, &local, std::make_index_sequence<kLeading>());
  if (hr < 0) {
    return hr;
  }
  const auto value = static_cast<std::int32_t>(local);
  if (!MI::kDomain.Contains(value)) {
    return object->ReportError(framework::messages::kNoClassCompliantValue,
                               ForwardedMethodText(MI::kInterfaceName, MI::kMemberName),
                               std::to_string(value));
  }
  *output = static_cast<std::remove_pointer_t<decltype(output)>>(value);
  return hr;
}

}  // namespace qarn::comface
