/*
 * The shim bases hand each interface call to Invoke together with that member's MemberInfo
 * (operation name, interface index, slot and parameter list). Invoke appends the described call to
 * calls. Except for Initialize, it then looks the operation up in results, numbers and texts and
 * writes the answers through the pointer arguments with the Answer overloads. Tests fill the three
 * maps before driving a session and read calls afterwards. The maps are read at every call, so a
 * change made between calls takes effect on the next one.
 */
#pragma once
// A stand-in for the driver object with all its interfaces, built on the
// generated shims: every member records its call ("Interface_member(args)")
// and answers with values that name it: a getter of text gives the member's
// operation name, of a number 100 times the interface index plus the slot
// (plus a half for doubles), of a boolean VARIANT_TRUE. Initialize refuses
// the resource "fail"; otherwise every member succeeds.

#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "compat/text/TextConversion.h"
#include "interfaces/QARNFgenShims.h"
#include "ivic/support/LeaveErrorInfo.h"

namespace qarn::test {

namespace shims = qarn::interfaces;

class ShimmedDriver : public compat::CComObjectRoot,
                      public shims::IQARNFgenShim<ShimmedDriver>,
                      public shims::IIviFgenShim<ShimmedDriver>,
                      public shims::IIviDriverOperationShim<ShimmedDriver>,
                      public shims::IIviDriverIdentityShim<ShimmedDriver>,
                      public shims::IIviDriverUtilityShim<ShimmedDriver>,
                      public shims::IIviFgenOutputShim<ShimmedDriver>,
                      public shims::IIviFgenTriggerShim<ShimmedDriver>,
                      public shims::IIviFgenStandardWaveformShim<ShimmedDriver>,
                      public shims::IIviFgenArbitraryShim<ShimmedDriver>,
                      public shims::IIviFgenArbitraryWaveformShim<ShimmedDriver>,
                      public shims::IIviFgenArbitrarySequenceShim<ShimmedDriver>,
                      public shims::IIviFgenAMShim<ShimmedDriver>,
                      public shims::IIviFgenFMShim<ShimmedDriver>,
                      public shims::IQARNFgenOutputShim<ShimmedDriver>,
                      public shims::IQARNFgenTriggerShim<ShimmedDriver>,
                      public shims::IQARNFgenStandardWaveformShim<ShimmedDriver>,
                      public shims::IQARNFgenArbitraryShim<ShimmedDriver>,
                      public shims::IQARNFgenArbitrarySequenceShim<ShimmedDriver>,
                      public shims::IQARNFgenArbitraryWaveformShim<ShimmedDriver>,
                      public shims::IQARNFgenAMShim<ShimmedDriver>,
                      public shims::IQARNFgenFMShim<ShimmedDriver>,
                      public shims::IQARNFgenMarkerShim<ShimmedDriver>,
                      public shims::IQARNFgenCalibrationShim<ShimmedDriver>,
                      public shims::IQARNFgenConfigurationShim<ShimmedDriver>,
                      public shims::IQARNFgenPlatformShim<ShimmedDriver>,
                      public shims::IQARNFgenEventShim<ShimmedDriver> {
 public:
  using Self = ShimmedDriver;

  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    using compat::InterfaceEntry;
    // IIviDriver and IIviComponentIdentity have no shim base of their own, so their entries name a
    // second interface, IQARNFgen or IIviDriverIdentity, through which the object serves them.
    static constexpr compat::InterfaceMapEntry map[] = {
        InterfaceEntry<Self, IQARNFgen>(),
        InterfaceEntry<Self, IIviDriver, IQARNFgen>(),
        InterfaceEntry<Self, IIviFgen>(),
        InterfaceEntry<Self, IIviDriverOperation>(),
        InterfaceEntry<Self, IIviDriverIdentity>(),
        InterfaceEntry<Self, IIviComponentIdentity, IIviDriverIdentity>(),
        InterfaceEntry<Self, IIviDriverUtility>(),
        InterfaceEntry<Self, IIviFgenOutput>(),
        InterfaceEntry<Self, IIviFgenTrigger>(),
        InterfaceEntry<Self, IIviFgenStandardWaveform>(),
        InterfaceEntry<Self, IIviFgenArbitrary>(),
        InterfaceEntry<Self, IIviFgenArbitraryWaveform>(),
        InterfaceEntry<Self, IIviFgenArbitrarySequence>(),
        InterfaceEntry<Self, IIviFgenAM>(),
        InterfaceEntry<Self, IIviFgenFM>(),
        InterfaceEntry<Self, IQARNFgenOutput>(),
        InterfaceEntry<Self, IQARNFgenTrigger>(),
        InterfaceEntry<Self, IQARNFgenStandardWaveform>(),
        InterfaceEntry<Self, IQARNFgenArbitrary>(),
        InterfaceEntry<Self, IQARNFgenArbitrarySequence>(),
        InterfaceEntry<Self, IQARNFgenArbitraryWaveform>(),
        InterfaceEntry<Self, IQARNFgenAM>(),
        InterfaceEntry<Self, IQARNFgenFM>(),
        InterfaceEntry<Self, IQARNFgenMarker>(),
        InterfaceEntry<Self, IQARNFgenCalibration>(),
        InterfaceEntry<Self, IQARNFgenConfiguration>(),
        InterfaceEntry<Self, IQARNFgenPlatform>(),
        InterfaceEntry<Self, IQARNFgenEvent>(),
    };
    return map;
  }

  template <const shims::MemberInfo& Member, class Shim, class... Args>
  static HRESULT Invoke(Shim* shim, Args... args) {
    // Every shim is a base of ShimmedDriver, so this downcast reaches the object that owns calls
    // and the maps.
    auto* self = static_cast<Self*>(shim);
    // The fold appends each argument's description and a comma. With two out-pointers, for
    // example, the text becomes "IIviDriverUtility_SelfTest(*,*,", and the trailing comma is then
    // dropped.
    std::string call = std::string(Member.operation) + "(";
    ((call += Describe(args) + ","), ...);
    // With no arguments the text still ends in "(", so nothing is removed and the call reads
    // "operation()".
    if (call.back() == ',') {
      call.pop_back();
    }
    self->calls.push_back(call + ")");
    // Initialize skips the scripting maps and writes no answers; its result comes only from Open.
    // The if constexpr keeps this call, whose signature fits only Initialize's arguments, out of
    // every other member's instantiation.
    if constexpr (Member.name == "Initialize") {
      return Open(args...);
    }
    const std::string operation(Member.operation);
    const auto scripted = self->results.find(operation);
    // An operation absent from results answers S_OK.
    const HRESULT result = scripted != self->results.end() ? scripted->second : S_OK;
    // Any result other than S_OK, success codes such as S_FALSE included, leaves the description.
    // Only a FAILED result returns before the answers, so a scripted success code still fills the
    // outputs.
    if (FAILED(result) || result != S_OK) {
      LeaveErrorInfo("QARNFgen: " + operation + " scripted");
    }
    if (FAILED(result)) {
      return result;
    }
    // A scripted number or text replaces the default. The default number for interface index 3 and
    // slot 7 is 307, so doubles get 307.5 and returned arrays hold 307, 308 and 309. The default
    // text is the operation name.
    const auto number = self->numbers.find(operation);
    const auto text = self->texts.find(operation);
    [[maybe_unused]] const long code =
        number != self->numbers.end() ? number->second : 100L * Member.interfaceIndex + Member.slot;
    [[maybe_unused]] const std::string_view answer =
        text != self->texts.end() ? std::string_view(text->second) : Member.operation;
    // The comma fold runs left to right, and index++ is evaluated before the subscript, so
    // argument k is paired with params[k]. Arguments past the end of params get nullptr, so Answer
    // leaves any array there untouched.
    [[maybe_unused]] std::size_t index = 0;
    (Answer(args, code, answer, index++ < Member.params.size() ? &Member.params[index - 1] : nullptr), ...);
    return result;
  }

  std::vector<std::string> calls;
  // Scripted by operation name ("IIviDriverUtility_SelfTest"): a result
  // other than S_OK leaves a description ("QARNFgen: <operation> scripted");
  // a failure writes no output. Numbers and texts replace the answers.
  std::map<std::string, HRESULT> results;
  std::map<std::string, long> numbers;
  std::map<std::string, std::string> texts;

 private:
  static HRESULT Open(BSTR resource, VARIANT_BOOL, VARIANT_BOOL, BSTR) {
    // Any resource other than "fail" opens. "fail" leaves a description and returns a fixed
    // failing HRESULT. The two flags and the option string are ignored.
    if (compat::Utf8FromBstr(resource) != "fail") {
      return S_OK;
    }
    LeaveErrorInfo("QARNFgen: Unknown resource.");
    return static_cast<HRESULT>(0x80047060u);
  }
  template <class T>
  static std::string Describe(T value) {
    // BSTRs appear as their UTF-8 text, and a null one as "<null>". Doubles use %g, so 2.5 gives
    // "2.5" and 0.0000001 gives "1e-07". Integers and enums widen to long long. An array pointer
    // shows its elements, and every other pointer, such as an out-parameter, shows as "*".
    if constexpr (std::is_same_v<T, BSTR>) {
      return value == nullptr ? "<null>" : compat::Utf8FromBstr(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", value);
      return text;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_same_v<T, SAFEARRAY**>) {
      return DescribeArray(*value);
    } else {
      return "*";
    }
  }

  // An input array as its elements, "[1,2.5]"; a null one as "<null>".
  static std::string DescribeArray(SAFEARRAY* array) {
    if (array == nullptr) {
      return "<null>";
    }
    // If a query fails, these defaults stand: upper -1 against lower 0 runs no iterations and
    // gives "[]". Every element type other than VT_R8 is read as LONG.
    VARTYPE type = VT_EMPTY;
    LONG lower = 0;
    LONG upper = -1;
    (void)SafeArrayGetVartype(array, &type);
    (void)SafeArrayGetLBound(array, 1, &lower);
    (void)SafeArrayGetUBound(array, 1, &upper);
    std::string text = "[";
    for (LONG i = lower; i <= upper; ++i) {
      if (type == VT_R8) {
        double value = 0;
        (void)SafeArrayGetElement(array, &i, &value);
        text += Describe(value);
      } else {
        LONG value = 0;
        (void)SafeArrayGetElement(array, &i, &value);
        text += Describe(value);
      }
      // A comma follows every element except the last.
      text += i < upper ? "," : "";
    }
    return text + "]";
  }

  // Returned arrays hold three elements from the member's code on.
  static SAFEARRAY* MakeAnswerArray(bool doubles, long code) {
    // This builds a zero-based vector of three elements. Code 307 gives 307, 308 and 309, or
    // 307.5, 308.5 and 309.5 for doubles. The array passes to the caller through the
    // out-parameter.
    SAFEARRAY* array = SafeArrayCreateVector(doubles ? VT_R8 : VT_I4, 0, 3);
    for (LONG i = 0; i < 3; ++i) {
      if (doubles) {
        double value = static_cast<double>(code + i) + 0.5;
        (void)SafeArrayPutElement(array, &i, &value);
      } else {
        LONG value = static_cast<LONG>(code + i);
        (void)SafeArrayPutElement(array, &i, &value);
      }
    }
    return array;
  }

  template <class T>
  static void Answer(T* out, long code, std::string_view operation, const shims::ParamInfo* param) {
    // For pointer arguments, this overload wins over the by-value one below because it is more
    // specialized. Pointers to types not listed here are left as they are. Each BSTR is newly
    // allocated and handed to the caller.
    if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
      *out = VARIANT_TRUE;
    } else if constexpr (std::is_same_v<T, BSTR>) {
      *out = compat::BstrFromUtf8(operation);
    } else if constexpr (std::is_same_v<T, double>) {
      *out = static_cast<double>(code) + 0.5;
    } else if constexpr (std::is_same_v<T, LONG> || std::is_enum_v<T>) {
      *out = static_cast<T>(code);
    } else if constexpr (std::is_same_v<T, SAFEARRAY*>) {
      // Only in/out arrays are answered. The caller's array is destroyed before the pointer is
      // overwritten, so it is not lost. Input arrays, and arrays with no ParamInfo, stay as they
      // were.
      if (param != nullptr && param->direction == shims::ParamDirection::InOut) {
        (void)SafeArrayDestroy(*out);
        *out = MakeAnswerArray(param->type == shims::ParamType::DoubleArray, code);
      }
    }
  }
  template <class T>
  static void Answer(T, long, std::string_view, const shims::ParamInfo*) {}
};

}  // namespace qarn::test
