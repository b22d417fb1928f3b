#pragma once
// The member bridge of the capability members, chosen by the row's shape:
// a result record, the converted call inside a catch of QARNException, the
// outputs stored after a normal return, and ReportResult of the record.
//
// The driver object D gives: Implementation() (its LibFgen), ReportResult,
// ReportError and GetInterfaceMap (for the child getters).

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "comface/face/ChildInterface.h"
#include "driver/arbitrary/ArrayMembers.h"
#include "driver/members/Converters.h"
#include "driver/members/MemberRows.h"
#include "driver/members/WithRecord.h"
#include "driver/storage/LinearFit.h"

namespace qarn::driver {

// Calls the row's operation with every converted argument, or with all
// but the last one for the shapes whose last output is the result.
template <class Row, class D, class... ComArgs>
HRESULT Bridge(D& self, ComArgs... args) {
  return WithRecord(self, [&](link::QARNException& record) {
    auto converted = std::make_tuple(Convert(args)...);
    auto& group = GroupFor<Row>(self);
    if constexpr (Row::shape == Shape::TextResult) {
      static_assert(sizeof...(ComArgs) == 2, "a text result follows one input");
      *std::get<1>(converted).Lib() = std::invoke(Row::operation, group, std::get<0>(converted).Lib());
    } else if constexpr (Row::shape == Shape::PropertyText) {
      static_assert(sizeof...(ComArgs) == 1, "a text property has its output only");
      *std::get<0>(converted).Lib() = (group.*Row::operation).Get();
    } else {
      const link::LinkStatus status =
          std::apply([&](auto&... each) { return std::invoke(Row::operation, group, each.Lib()...); }, converted);
      if constexpr (Row::shape == Shape::StatusStored) {
        record.code = status;
        if (status < 0) {
          return S_OK;  // a failing status leaves no text behind
        }
      }
    }
    std::apply([](const auto&... each) { (each.Store(), ...); }, converted);
    return S_OK;
  });
}

template <const interfaces::MemberInfo& Member, class D, class... ComArgs>
HRESULT RunMember(D& self, ComArgs... args) {
  using Row = MemberRow<Member>;
  if constexpr (Row::shape == Shape::Child) {
    return comface::GetChildInterface<typename Row::Child>(&self, args...);
  } else if constexpr (Row::shape == Shape::HandleResult) {
    return CreateFromArrays<Row>(self, args...);
  } else if constexpr (Row::shape == Shape::ArrayResult) {
    return ArraysFromLists<Row>(self, args...);
  } else if constexpr (Row::shape == Shape::LinearFit) {
    return FitToArray<Row>(self, args...);
  } else {
    return Bridge<Row>(self, args...);
  }
}

}  // namespace qarn::driver
