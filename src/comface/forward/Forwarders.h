#pragma once
// The class-compliant members: each calls the wrapper of the member of the
// same name on the driver's twin interface of the same object, so the
// twin's wrapper runs too (lock again, its context, its checks, its trace
// record). An enumeration is carried across as the same number, and only a
// number of the class domain.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "comface/forward/ForwardNames.h"
#include "compat/base/Types.h"
#include "framework/errors/Messages.h"
#include "interfaces/MemberInfo.h"
#include "interfaces/QARNFgenOperations.h"

namespace qarn::comface {

template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT InvokeMember(D* object, Args... args) noexcept;

template <const interfaces::MemberInfo& Row>
struct Operation;

constexpr bool InClassDomain(const interfaces::MemberInfo& member, std::int32_t value) {
  return std::find(member.classDomain.begin(), member.classDomain.end(), value) != member.classDomain.end();
}

namespace detail {

// The twin's wrapper, each argument turned into the twin's parameter type
// (a class enumeration into the driver's, the same number).
template <const interfaces::MemberInfo& Twin, class... Params, class D, class... Args>
HRESULT CallTwin(D* object, HRESULT (interfaces::QARNFgenOperations::*)(Params...), Args... args) {
  return InvokeMember<Twin>(object, static_cast<Params>(args)...);
}

template <class... Params>
auto LastParameter(HRESULT (interfaces::QARNFgenOperations::*)(Params...))
    -> std::tuple_element_t<sizeof...(Params) - 1, std::tuple<Params...>>;

template <const interfaces::MemberInfo& Twin, class D, class Tuple, class Output, std::size_t... I>
HRESULT CallTwinWithOutput(D* object, const Tuple& leading, Output* output, std::index_sequence<I...>) {
  return CallTwin<Twin>(object, Operation<Twin>::kMember, std::get<I>(leading)..., output);
}

}  // namespace detail

// Plain forwarder: arguments and result unchanged.
template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT ForwardPlain(D* object, Args... args) {
  return detail::CallTwin<*Member.twin>(object, Operation<*Member.twin>::kMember, args...);
}

// Enumeration putter or configure method: the twin is called only with a
// value of the class domain.
template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT ForwardEnumPutter(D* object, Args... args) {
  constexpr auto position = static_cast<std::size_t>(Member.mappedParam);
  const auto value = static_cast<std::int32_t>(std::get<position>(std::make_tuple(args...)));
  if (!InClassDomain(Member, value)) {
    return object->ReportError(framework::messages::kEnumValueNotSupported, std::to_string(value),
                               ParameterPositionText(position), ForwardedMethodText(Member.interfaceName, Member.name));
  }
  return ForwardPlain<Member>(object, args...);
}

// Enumeration getter: the twin writes into a local; only a value of the
// class domain reaches the caller's output, which otherwise keeps the 0 the
// wrapper stored.
template <const interfaces::MemberInfo& Member, class D, class... Args>
HRESULT ForwardEnumGetter(D* object, Args... args) {
  constexpr std::size_t kLeading = sizeof...(Args) - 1;
  const auto all = std::make_tuple(args...);
  auto* output = std::get<kLeading>(all);
  std::remove_pointer_t<decltype(detail::LastParameter(Operation<*Member.twin>::kMember))> local{};
  const HRESULT hr =
      detail::CallTwinWithOutput<*Member.twin>(object, all, &local, std::make_index_sequence<kLeading>());
  if (FAILED(hr)) {
    return hr;
  }
  const auto value = static_cast<std::int32_t>(local);
  if (!InClassDomain(Member, value)) {
    return object->ReportError(framework::messages::kNoClassCompliantValue,
                               ForwardedMethodText(Member.interfaceName, Member.name), std::to_string(value));
  }
  *output = static_cast<std::remove_pointer_t<decltype(output)>>(value);
  return hr;
}

}  // namespace qarn::comface
