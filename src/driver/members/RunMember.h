#pragma once
// Stand-in for the driver class's RunMember until it lands: runs a
// capability member's row on a driver object D that gives Implementation()
// (its LibFgen pointer), ReportResult, ReportError and GetInterfaceMap.

#include <tuple>
#include <type_traits>
#include <utility>

#include "comface/face/ChildInterface.h"
#include "driver/members/Converters.h"
#include "driver/members/InstrumentMembers.h"
#include "link/status/QARNException.h"

namespace qarn::driver {

template <class R, class C, class... A>
constexpr bool ReturnsStatus(R (C::*)(A...)) {
  return std::is_same_v<R, link::LinkStatus>;
}

// The operation with the first N converted arguments.
template <class Row, class Group, class Converted, std::size_t... I>
auto CallWith(Group& group, Converted& converted, std::index_sequence<I...>) {
  return (group.*Row::kOperation)(std::get<I>(converted).Lib()...);
}

template <class Row, class D, class... ComArgs>
HRESULT RunBridge(D& self, ComArgs... args) {
  auto* group = self.Implementation() != nullptr ? Row::GroupType::Of(*self.Implementation()) : nullptr;
  if (group == nullptr) {
    return E_POINTER;
  }
  constexpr std::size_t count = sizeof...(ComArgs);
  link::QARNException record;
  try {
    auto converted = std::make_tuple(Convert(args)...);
    if constexpr (ReturnsStatus(Row::kOperation)) {
      const link::LinkStatus status = CallWith<Row>(*group, converted, std::make_index_sequence<count>());
      if constexpr (Row::kStatus == Status::Stored) {
        record.code = status;
        if (status < 0) {
          return self.ReportResult(record);  // a failing status leaves no text behind
        }
      }
    } else {
      // The operation returns the value of the last output itself.
      *std::get<count - 1>(converted).Lib() = CallWith<Row>(*group, converted, std::make_index_sequence<count - 1>());
    }
    std::apply([](const auto&... each) { (each.Store(), ...); }, converted);
  } catch (const link::QARNException& thrown) {
    record = thrown;
  }
  return self.ReportResult(record);
}

template <const interfaces::MemberInfo& Member, class D, class... ComArgs>
HRESULT RunMember(D& self, ComArgs... args) {
  constexpr std::size_t index = RowIndex<Member>(static_cast<const InstrumentMemberTable*>(nullptr));
  static_assert(index < std::tuple_size_v<InstrumentMemberTable>, "no row for this member");
  using Row = std::tuple_element_t<index, InstrumentMemberTable>;
  if constexpr (Row::kShape == Shape::ChildGetter) {
    return comface::GetChildInterface<typename Row::InterfaceType>(&self, args...);
  } else if constexpr (Row::kShape == Shape::Arrays) {
    return Row::ProcedureType::template Run<Row>(self, args...);
  } else {
    return RunBridge<Row>(self, args...);
  }
}

}  // namespace qarn::driver
