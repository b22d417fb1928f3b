#pragma once
// Every operation of the thirteen capability interfaces as a test case: the
// arguments are made from its parameter types (a distinct value at each
// position), the case knows the line the implementation should log for
// them, and it renders each output after the call.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "comface/OperationDispatch.h"
#include "compat/automation/SafeArray.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "driver/class/InstrumentMembers.h"
#include "interfaces/QARNFgenMembers.h"

namespace qarn::driver::testing {

using interfaces::MemberInfo;

// What the outputs hold before the call.
inline constexpr VARIANT_BOOL kBoolSentinel = 7;
inline constexpr LONG kLongSentinel = 12345;
inline constexpr double kDoubleSentinel = 99.5;
inline constexpr std::int32_t kEnumSentinel = 4242;
inline constexpr std::u16string_view kTextSentinel = u"old";

enum class OutKind { Bool, Long, Double, Enum, Text, Array };

struct Output {
  OutKind kind;
  std::string value;  // rendered: a number, "null", a quoted text or "{...}"
};

struct Outcome {
  HRESULT hr = S_OK;
  std::string expectedLine;  // the mock's line for these arguments
  std::vector<Output> outputs;
};

// As the mock prints a double.
inline std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

template <class T>
std::string ListText(const std::vector<T>& list) {
  std::string text = "{";
  for (std::size_t i = 0; i < list.size(); ++i) {
    text += (i == 0 ? "" : ", ") + Number(static_cast<double>(list[i]));
  }
  return text + "}";
}

// Values by parameter position, so that a swap shows.
inline constexpr LONG kLongs[] = {-7, 1000, -3, 65, -1};

template <class T>
std::vector<T> ArrayContents(SAFEARRAY* array) {
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  std::vector<T> list;
  for (LONG i = lower; i <= upper; ++i) {
    T value{};
    compat::SafeArrayGetElementOf(array, &i, &value);
    list.push_back(value);
  }
  return list;
}

// An array the test owns, from a list, with a lower bound of its choice.
template <class T>
SAFEARRAY* MakeArray(const std::vector<T>& list, LONG lower = 0) {
  constexpr VARTYPE vt = std::is_same_v<T, double> ? VT_R8 : VT_I4;
  SAFEARRAY* array = SafeArrayCreateVector(vt, lower, static_cast<ULONG>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const LONG at = lower + static_cast<LONG>(i);
    compat::SafeArrayPutElementOf(array, &at, list[i]);
  }
  return array;
}

inline std::string RenderArray(SAFEARRAY* array) {
  if (array == nullptr) {
    return "null";
  }
  if (SafeArrayGetDim(array) != 1) {
    return std::to_string(SafeArrayGetDim(array)) + "-D";  // elements need one index per dimension
  }
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(array, &vt);
  LONG lower = -1;
  SafeArrayGetLBound(array, 1, &lower);
  const std::string prefix = (vt == VT_R8   ? "R8"
                              : vt == VT_I4 ? "I4"
                                            : "?") +
                             (lower == 0 ? std::string() : "@" + std::to_string(lower));
  return prefix + (vt == VT_R8 ? ListText(ArrayContents<double>(array)) : ListText(ArrayContents<std::int32_t>(array)));
}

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

// The mock's name of the operation a member calls: its group and its name.
inline std::string MockName(const MemberInfo& member) {
  constexpr std::string_view prefix = "IQARNFgen";
  constexpr std::string_view arbitrary = "Arbitrary";
  const std::string_view group = member.interfaceName.substr(prefix.size());
  std::string name;
  if (group == "ArbitraryWaveform" || group == "ArbitrarySequence") {
    name.append(arbitrary).append(".").append(group.substr(arbitrary.size()));
  } else {
    name.append(group);
  }
  return name.append(".").append(member.name);
}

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

// The row of a member in the capability table.
template <const MemberInfo& M>
using RowOf =
    std::tuple_element_t<RowIndex<M>(static_cast<const InstrumentMemberTable*>(nullptr)), InstrumentMemberTable>;

// What the output tests tell apart.
enum class Kind {
  Plain,       // outputs from the operation's own outputs, status dropped
  Stored,      // the operation's status is the result
  TextResult,  // the operation returns the text
  Handle,      // Create: the operation returns the handle
  Arrays,      // Retrieve, GetList, LinearFit
};

template <class R, class C, class... A>
constexpr bool ReturnsStatus(R (C::*)(A...)) {
  return std::is_same_v<R, link::LinkStatus>;
}

template <const MemberInfo& M>
constexpr Kind KindOf() {
  using Row = RowOf<M>;
  if constexpr (Row::kShape == Shape::Arrays) {
    return M.name == "Create" ? Kind::Handle : Kind::Arrays;
  } else if constexpr (Row::kStatus == Status::Stored) {
    return Kind::Stored;
  } else if constexpr (!ReturnsStatus(Row::kOperation)) {
    return Kind::TextResult;
  } else {
    return Kind::Plain;
  }
}

template <class Host>
struct MemberCase {
  std::string name;      // the operation, e.g. "IQARNFgenOutput_get_Enabled"
  std::string mockName;  // what the mock calls the operation it reaches
  Kind kind;
  bool hasOutputs;
  std::function<Outcome(Host&)> run;
};

template <class Host>
void PrintTo(const MemberCase<Host>& c, std::ostream* out) {
  *out << c.name;
}

template <const MemberInfo& M, class Host, class... P, std::size_t... I>
Outcome RunCase(Host& host, std::index_sequence<I...>) {
  std::tuple<Arg<M, I, P>...> args;
  Outcome outcome;
  outcome.hr = host.template Call<M>(std::get<I>(args).Get()...);
  outcome.expectedLine = ExpectedLine(M, {std::get<I>(args).Expected()...});
  (std::get<I>(args).Render(outcome.outputs), ...);
  return outcome;
}

template <const MemberInfo& M, class Host, class... P>
MemberCase<Host> MakeCase(HRESULT (interfaces::QARNFgenOperations::*)(P...)) {
  constexpr bool outputs = ((std::is_pointer_v<P> && !std::is_same_v<P, BSTR>) || ...);
  return {std::string(M.operation), MockName(M), KindOf<M>(), outputs,
          [](Host& host) { return RunCase<M, Host, P...>(host, std::index_sequence_for<P...>()); }};
}

constexpr bool IsCapabilityMember(const MemberInfo& member) {
  constexpr std::string_view groups[] = {"IQARNFgenOutput",
                                         "IQARNFgenStandardWaveform",
                                         "IQARNFgenTrigger",
                                         "IQARNFgenMarker",
                                         "IQARNFgenAM",
                                         "IQARNFgenFM",
                                         "IQARNFgenArbitrary",
                                         "IQARNFgenArbitraryWaveform",
                                         "IQARNFgenArbitrarySequence",
                                         "IQARNFgenCalibration",
                                         "IQARNFgenConfiguration",
                                         "IQARNFgenPlatform",
                                         "IQARNFgenEvent"};
  for (const std::string_view group : groups) {
    if (member.interfaceName == group) {
      return true;
    }
  }
  return false;
}

template <class Host, std::size_t... I>
std::vector<MemberCase<Host>> CapabilityCases(std::index_sequence<I...>) {
  std::vector<MemberCase<Host>> cases;
  const auto add = [&cases]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    if constexpr (IsCapabilityMember(*interfaces::kMemberTable[J])) {
      if constexpr (RowOf<*interfaces::kMemberTable[J]>::kShape != Shape::ChildGetter) {
        cases.push_back(
            MakeCase<*interfaces::kMemberTable[J], Host>(comface::Operation<*interfaces::kMemberTable[J]>::kMember));
      }
    }
  };
  (add(std::integral_constant<std::size_t, I>()), ...);
  return cases;
}

// Every capability member but the two child getters, in table order.
template <class Host>
std::vector<MemberCase<Host>> CapabilityCases() {
  return CapabilityCases<Host>(std::make_index_sequence<std::size(interfaces::kMemberTable)>());
}

}  // namespace qarn::driver::testing
