#pragma once
// A row of the driver's member table as a test case: the arguments are made
// from its parameter types (a distinct value at each position), the case
// knows the line the implementation should log for them, and it renders
// each output after the call.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "comface/OperationDispatch.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "driver/class/MemberTable.h"
#include "driver/members/DriverOnMock.h"
#include "driver/members/RowCase.h"
#include "driver/members/TestArrays.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::test {

using driver::Shape;
using driver::Status;

// Values by parameter position, so that a swap shows.
inline constexpr LONG kLongs[] = {-7, 1000, -3, 65, -1};

// One argument of type P at position I of member M.
template <const MemberInfo& M, std::size_t I, class P>
class Arg;

template <const MemberInfo& M, std::size_t I>
class Arg<M, I, BSTR> {
 public:
  BSTR Get() const { return text_.Get(); }
  std::optional<std::string> Expected() const { return "CH1"; }
  void Render(std::vector<Output>&) const {}

 private:
  compat::Bstr text_{u"CH1"};
};

template <const MemberInfo& M, std::size_t I>
class Arg<M, I, VARIANT_BOOL> {
 public:
  VARIANT_BOOL Get() const { return 1; }
  std::optional<std::string> Expected() const { return "true"; }
  void Render(std::vector<Output>&) const {}
};

template <const MemberInfo& M, std::size_t I>
class Arg<M, I, LONG> {
 public:
  LONG Get() const { return kLongs[I]; }
  std::optional<std::string> Expected() const { return std::to_string(kLongs[I]); }
  void Render(std::vector<Output>&) const {}
};

template <const MemberInfo& M, std::size_t I>
class Arg<M, I, double> {
 public:
  double Get() const { return 1000.5 + 2.0 * I; }
  std::optional<std::string> Expected() const { return Number(Get()); }
  void Render(std::vector<Output>&) const {}
};

template <const MemberInfo& M, std::size_t I, class E>
requires std::is_enum_v<E>
class Arg<M, I, E> {
 public:
  E Get() const { return static_cast<E>(1000 + I); }
  std::optional<std::string> Expected() const { return std::to_string(1000 + I); }
  void Render(std::vector<Output>&) const {}
};

// What a number or enumeration output starts from, and how it is shown.
template <class T>
struct OutputOf;
template <>
struct OutputOf<VARIANT_BOOL> {
  static constexpr VARIANT_BOOL kStart = kBoolSentinel;
  static constexpr OutKind kKind = OutKind::Bool;
};
template <>
struct OutputOf<LONG> {
  static constexpr LONG kStart = kLongSentinel;
  static constexpr OutKind kKind = OutKind::Long;
};
// Read's Value is [in,out]: the caller's own variable, not logged.
template <>
struct OutputOf<double> {
  static constexpr double kStart = kDoubleSentinel;
  static constexpr OutKind kKind = OutKind::Double;
};
template <class E>
requires std::is_enum_v<E>
struct OutputOf<E> {
  static constexpr E kStart = static_cast<E>(kEnumSentinel);
  static constexpr OutKind kKind = OutKind::Enum;
};

template <const MemberInfo& M, std::size_t I, class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
class Arg<M, I, T*> {
 public:
  T* Get() { return &value_; }
  std::optional<std::string> Expected() const { return std::nullopt; }
  void Render(std::vector<Output>& out) const {
    if constexpr (std::is_same_v<T, double>) {
      out.push_back({OutputOf<T>::kKind, Number(value_)});
    } else {
      out.push_back({OutputOf<T>::kKind, std::to_string(static_cast<std::int32_t>(value_))});
    }
  }

 private:
  T value_ = OutputOf<T>::kStart;
};

// A text output starts as a BSTR of the test's; a new one replaces it.
template <const MemberInfo& M, std::size_t I>
class Arg<M, I, BSTR*> {
 public:
  Arg() = default;
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;
  ~Arg() {
    if (value_ != old_) {
      SysFreeString(value_);
    }
    SysFreeString(old_);
  }
  BSTR* Get() { return &value_; }
  std::optional<std::string> Expected() const { return std::nullopt; }
  void Render(std::vector<Output>& out) const {
    out.push_back({OutKind::Text, value_ == nullptr ? "null" : '"' + compat::Utf8FromBstr(value_) + '"'});
  }

 private:
  BSTR old_ = SysAllocStringLen(kTextSentinel.data(), static_cast<UINT>(kTextSentinel.size()));
  BSTR value_ = old_;
};

// An input array holds two elements from lower bound 1; an [in,out] array
// starts null, as the IVI-C face passes it.
template <const MemberInfo& M, std::size_t I>
class Arg<M, I, SAFEARRAY**> {
 public:
  static constexpr bool kInput = M.params[I].direction == interfaces::ParamDirection::In;
  static constexpr bool kReals = M.params[I].type == interfaces::ParamType::DoubleArray;

  Arg() {
    if constexpr (kInput && kReals) {
      array_ = MakeArray<double>({0.5, -0.5}, 1);
    } else if constexpr (kInput) {
      array_ = MakeArray<std::int32_t>({3, -4}, 1);
    }
  }
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;
  ~Arg() { SafeArrayDestroy(array_); }
  SAFEARRAY** Get() { return &array_; }
  std::optional<std::string> Expected() const {
    if constexpr (kInput) {
      return kReals ? "[0.5,-0.5]" : "[3,-4]";
    } else {
      return std::nullopt;
    }
  }
  void Render(std::vector<Output>& out) const {
    if constexpr (!kInput) {
      out.push_back({OutKind::Array, RenderArray(array_)});
    }
  }

 private:
  SAFEARRAY* array_ = nullptr;
};

inline std::string ExpectedLine(const MemberInfo& member, const std::vector<std::optional<std::string>>& inputs) {
  std::string line = MockName(member) + "(";
  bool first = true;
  for (const auto& input : inputs) {
    if (input) {
      line += (first ? "" : ", ") + *input;
      first = false;
    }
  }
  return line + ")";
}

template <class R, class C, class... A>
constexpr bool ReturnsStatus(R (C::*)(A...)) {
  return std::is_same_v<R, link::LinkStatus>;
}

template <class Row>
constexpr Kind KindOf() {
  if constexpr (Row::kShape == Shape::Arrays) {
    return Row::kMember.name == "Create" ? Kind::Handle : Kind::Arrays;
  } else if constexpr (Row::kStatus == Status::Stored) {
    return Kind::Stored;
  } else if constexpr (!ReturnsStatus(Row::kOperation)) {
    return Kind::TextResult;
  } else {
    return Kind::Plain;
  }
}

template <const MemberInfo& M, class... P, std::size_t... I>
Outcome RunCase(DriverOnMock& host, std::index_sequence<I...>) {
  std::tuple<Arg<M, I, P>...> args;
  Outcome outcome;
  outcome.hr = host.template Call<M>(std::get<I>(args).Get()...);
  outcome.expectedLine = ExpectedLine(M, {std::get<I>(args).Expected()...});
  (std::get<I>(args).Render(outcome.outputs), ...);
  return outcome;
}

template <class Row, class... P>
MemberCase MakeCase(HRESULT (interfaces::QARNFgenOperations::*)(P...)) {
  constexpr const MemberInfo& M = Row::kMember;
  constexpr bool outputs = ((std::is_pointer_v<P> && !std::is_same_v<P, BSTR>) || ...);
  return {std::string(M.operation),
          MockName(M),
          KindOf<Row>(),
          outputs,
          std::is_same_v<typename Row::StepsType, driver::steps::ClearReport>,
          [](DriverOnMock& host) { return RunCase<M, P...>(host, std::index_sequence_for<P...>()); }};
}

// The table's rows that call one operation of the implementation: the
// bridges and the array rows.
template <class... Rows>
std::vector<MemberCase> RowCasesOf(const std::tuple<Rows...>*) {
  std::vector<MemberCase> cases;
  const auto add = [&cases]<class Row>(const Row*) {
    if constexpr (Row::kShape == Shape::Bridge || Row::kShape == Shape::Arrays) {
      cases.push_back(MakeCase<Row>(comface::Operation<Row::kMember>::kMember));
    }
  };
  (add(static_cast<const Rows*>(nullptr)), ...);
  return cases;
}

}  // namespace qarn::test
