/*
 * Runs one row of the driver's member table. RunMember finds the member's row at compile time,
 * runs the row's Before step, dispatches on its shape and passes the result through After. For
 * bridge rows, RunBridge wraps each COM argument in a converter and calls the group's operation
 * with the converters' Arg values. It then prepares and commits every output inside the captured
 * region, and undoes them if the reported result is a failure. A member without a row returns
 * E_NOTIMPL.
 */
#pragma once
// How the driver class runs a row of its member table.

#include <tuple>
#include <type_traits>
#include <utility>

#include "comface/face/ChildInterface.h"
#include "driver/bridge/Converters.h"
#include "driver/bridge/ResultRecord.h"
#include "driver/class/QARNFgen.h"
#include "driver/class/MemberTable.h"

namespace qarn::driver {
namespace detail {

// Input converters have no Prepare, Commit or Undo, so for them these helpers do nothing.
template <class C>
void PrepareOutput(C& converter) {
  if constexpr (requires { converter.Prepare(); }) converter.Prepare();
}
template <class C>
void CommitOutput(C& converter) noexcept {
  if constexpr (requires { converter.Commit(); }) converter.Commit();
}
template <class C>
void UndoOutput(C& converter) noexcept {
  if constexpr (requires { converter.Undo(); }) converter.Undo();
}

// An operation returning LinkStatus takes every argument; any other return type is the last
// output's value.
template <class R, class C, class... A>
constexpr bool ReturnsStatus(R (C::*)(A...)) {
  return std::is_same_v<R, link::LinkStatus>;
}

// The operation with the first converters' arguments: all of them, or all
// but the last output when the operation returns that output's value.
template <class Row, class Group, class Converters, std::size_t... I>
auto CallOperation(Group* group, Converters& converters, std::index_sequence<I...>) {
  return (group->*Row::kOperation)(std::get<I>(converters).Arg()...);
}

}  // namespace detail

template <class Row, class... Args>
HRESULT QARNFgen::RunBridge(Args... args) {
  // A missing implementation or group returns E_POINTER before any converter is built or output
  // touched.
  auto* group = implementation_ ? Row::GroupType::Of(*implementation_) : nullptr;
  if (group == nullptr) {
    return E_POINTER;
  }
  // Inputs are converted outside CaptureRecord, so a bad_alloc from a text conversion reaches
  // NoThrow as E_OUTOFMEMORY.
  std::tuple<Converter<Args>...> converters{Converter<Args>(args)...};
  bool written = false;
  const link::QARNException record = CaptureRecord([&](link::QARNException& result) {
    // For example, with one VARIANT_BOOL* argument and an operation returning bool, inputs is 0
    // and the bool goes to SetResult.
    constexpr std::size_t inputs = detail::ReturnsStatus(Row::kOperation) ? sizeof...(Args) : sizeof...(Args) - 1;
    auto value = detail::CallOperation<Row>(group, converters, std::make_index_sequence<inputs>());
    if constexpr (std::is_same_v<decltype(value), link::LinkStatus>) {
      // Under Dropped the record keeps its default code, and only a throw fails the member.
      if constexpr (Row::kStatus == Status::Stored) {
        result.code = value;
      }
    } else {
      // The operation returns the value itself: it goes to the last output.
      std::get<sizeof...(Args) - 1>(converters).SetResult(std::move(value));
    }
    // Every Prepare runs before any Commit, so a failing BSTR allocation throws while no caller
    // output is written and written stays false.
    std::apply([](auto&... c) { (detail::PrepareOutput(c), ...); }, converters);
    std::apply([](auto&... c) { (detail::CommitOutput(c), ...); }, converters);
    written = true;
  });
  const HRESULT hr = ReportResult(record);
  // A Stored negative status passes through the commits, so the committed BSTR outputs are freed
  // and set to null here.
  if (FAILED(hr) && written) {
    std::apply([](auto&... c) { (detail::UndoOutput(c), ...); }, converters);
  }
  return hr;
}

template <const interfaces::MemberInfo& Member, class... Args>
HRESULT QARNFgen::RunMember(Args... args) noexcept {
  return NoThrow([&]() -> HRESULT {
    // Matched by operation name; the table's size means no row.
    constexpr std::size_t index = RowIndex<Member>(static_cast<const DriverMemberTable*>(nullptr));
    if constexpr (index == std::tuple_size_v<DriverMemberTable>) {
      return E_NOTIMPL;
    } else {
      using Row = std::tuple_element_t<index, DriverMemberTable>;
      using Steps = typename Row::StepsType;
      HRESULT hr = Steps::Before(*this, args...);
      // Any value but S_OK ends the member, S_FALSE included, and After is skipped.
      if (hr != S_OK) {
        return hr;
      }
      if constexpr (Row::kShape == Shape::Bridge) {
        hr = RunBridge<Row>(args...);
      } else if constexpr (Row::kShape == Shape::Arrays) {
        hr = Row::ProcedureType::template Run<Row>(*this, args...);
      } else if constexpr (Row::kShape == Shape::Framework) {
        // Framework functions are called through the CDriver base.
        hr = (static_cast<framework::CDriver&>(*this).*Row::kFunction)(args...);
      } else {
        hr = comface::GetChildInterface<typename Row::InterfaceType>(this, args...);
      }
      return Steps::After(*this, hr);
    }
  });
}

}  // namespace qarn::driver
