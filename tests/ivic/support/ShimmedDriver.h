#pragma once
// A stand-in for the driver object with all its interfaces, built on the
// generated shims: every member records its call ("Interface_member(args)")
// and answers with values that name it: a getter of text gives the member's
// operation name, of a number 100 times the interface index plus the slot
// (plus a half for doubles), of a boolean VARIANT_TRUE. Initialize refuses
// the resource "fail"; otherwise every member succeeds.

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "compat/automation/ErrorInfo.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "interfaces/QARNFgenShims.h"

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
    auto* self = static_cast<Self*>(shim);
    std::string call = std::string(Member.operation) + "(";
    ((call += Describe(args) + ","), ...);
    if (call.back() == ',') {
      call.pop_back();
    }
    self->calls.push_back(call + ")");
    if constexpr (Member.name == "Initialize") {
      return Open(args...);
    }
    [[maybe_unused]] const long code = 100L * Member.interfaceIndex + Member.slot;
    (Answer(args, code, Member.operation), ...);
    return S_OK;
  }

  std::vector<std::string> calls;

private:
  static HRESULT Open(BSTR resource, VARIANT_BOOL, VARIANT_BOOL, BSTR) {
    if (compat::Utf8FromBstr(resource) != "fail") {
      return S_OK;
    }
    compat::ComPtr<ICreateErrorInfo> create;
    (void)CreateErrorInfo(create.ReleaseAndGetAddressOf());
    (void)create->SetDescription(const_cast<LPOLESTR>(u"QARNFgen: Unknown resource."));
    compat::ComPtr<IErrorInfo> info;
    (void)create.As(&info);
    (void)SetErrorInfo(0, info.Get());
    return static_cast<HRESULT>(0x80047060u);
  }
  template <class T>
  static std::string Describe(T value) {
    if constexpr (std::is_same_v<T, BSTR>) {
      return value == nullptr ? "<null>" : compat::Utf8FromBstr(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", value);
      return text;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      return std::to_string(static_cast<long long>(value));
    } else {
      return "*";
    }
  }

  template <class T>
  static void Answer(T* out, long code, std::string_view operation) {
    if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
      *out = VARIANT_TRUE;
    } else if constexpr (std::is_same_v<T, BSTR>) {
      *out = compat::BstrFromUtf8(operation);
    } else if constexpr (std::is_same_v<T, double>) {
      *out = static_cast<double>(code) + 0.5;
    } else if constexpr (std::is_same_v<T, LONG> || std::is_enum_v<T>) {
      *out = static_cast<T>(code);
    }
  }
  template <class T>
  static void Answer(T, long, std::string_view) {}
};

}  // namespace qarn::test
