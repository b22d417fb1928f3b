#pragma once
// The COM face of the coclass: every interface of the 28 through its shim
// (each slot runs the member wrapper), the object's interface table, and
// the error-information and class-information support. The driver class
// derives from it, from the framework's _Driver and from QARNFgenOperations:
//
//   class QARNFgen : public framework::_Driver<QARNFgen>,
//                    public comface::ComFace<QARNFgen>,
//                    public interfaces::QARNFgenOperations {
//    public:
//     using comface::ComFace<QARNFgen>::GetInterfaceMap;
//     HRESULT IQARNFgen_get_Output(IQARNFgenOutput** val) override {
//       return comface::GetChildInterface(this, val);
//     }
//     ...
//   };

#include <span>

#include "comface/face/ClassInfo.h"
#include "comface/inherent/ResetWithDefaults.h"
#include "comface/wrapper/MemberInvoke.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/base/HResults.h"
#include "compat/object/InterfaceMap.h"
#include "interfaces/QARNFgenShims.h"

namespace qarn::comface {

template <class D>
class ComFace : public ISupportErrorInfo,
                public IProvideClassInfo2,
                public interfaces::IQARNFgenShim<D>,
                public interfaces::IIviDriverOperationShim<D>,
                public interfaces::IIviDriverIdentityShim<D>,
                public interfaces::IIviDriverUtilityShim<D>,
                public interfaces::IIviFgenShim<D>,
                public interfaces::IIviFgenOutputShim<D>,
                public interfaces::IQARNFgenOutputShim<D>,
                public interfaces::IIviFgenTriggerShim<D>,
                public interfaces::IQARNFgenTriggerShim<D>,
                public interfaces::IIviFgenStandardWaveformShim<D>,
                public interfaces::IQARNFgenStandardWaveformShim<D>,
                public interfaces::IIviFgenArbitrarySequenceShim<D>,
                public interfaces::IQARNFgenArbitrarySequenceShim<D>,
                public interfaces::IIviFgenArbitraryWaveformShim<D>,
                public interfaces::IQARNFgenArbitraryWaveformShim<D>,
                public interfaces::IIviFgenArbitraryShim<D>,
                public interfaces::IQARNFgenArbitraryShim<D>,
                public interfaces::IIviFgenAMShim<D>,
                public interfaces::IQARNFgenAMShim<D>,
                public interfaces::IIviFgenFMShim<D>,
                public interfaces::IQARNFgenFMShim<D>,
                public interfaces::IQARNFgenConfigurationShim<D>,
                public interfaces::IQARNFgenCalibrationShim<D>,
                public interfaces::IQARNFgenPlatformShim<D>,
                public interfaces::IQARNFgenMarkerShim<D>,
                public interfaces::IQARNFgenEventShim<D> {
 public:
  // Every slot of every shim comes here with its member's row.
  template <const interfaces::MemberInfo& Member, class Self, class... Args>
  static HRESULT Invoke(Self* self, Args... args) noexcept {
    return InvokeMember<Member>(static_cast<D*>(self), args...);
  }

  // The object's interfaces in the order QueryInterface consults them; the
  // first entry is the object's identity (its IUnknown).
  static std::span<const compat::InterfaceMapEntry> GetInterfaceMap() noexcept {
    using namespace interfaces;
    using compat::InterfaceEntry;
    static constexpr compat::InterfaceMapEntry map[] = {
        InterfaceEntry<D, ISupportErrorInfo>(),
        InterfaceEntry<D, IProvideClassInfo, IProvideClassInfo2>(),
        InterfaceEntry<D, IProvideClassInfo2>(),
        InterfaceEntry<D, IIviDriver, IQARNFgen>(),
        InterfaceEntry<D, IIviDriverOperation>(),
        InterfaceEntry<D, IIviDriverIdentity>(),
        InterfaceEntry<D, IIviComponentIdentity, IIviDriverIdentity>(),
        InterfaceEntry<D, IIviDriverUtility>(),
        InterfaceEntry<D, IQARNFgen>(),
        InterfaceEntry<D, IIviFgenOutput>(),
        InterfaceEntry<D, IQARNFgenOutput>(),
        InterfaceEntry<D, IIviFgenTrigger>(),
        InterfaceEntry<D, IQARNFgenTrigger>(),
        InterfaceEntry<D, IIviFgenStandardWaveform>(),
        InterfaceEntry<D, IQARNFgenStandardWaveform>(),
        InterfaceEntry<D, IIviFgenArbitrarySequence>(),
        InterfaceEntry<D, IQARNFgenArbitrarySequence>(),
        InterfaceEntry<D, IIviFgenArbitraryWaveform>(),
        InterfaceEntry<D, IQARNFgenArbitraryWaveform>(),
        InterfaceEntry<D, IIviFgenArbitrary>(),
        InterfaceEntry<D, IQARNFgenArbitrary>(),
        InterfaceEntry<D, IIviFgenAM>(),
        InterfaceEntry<D, IQARNFgenAM>(),
        InterfaceEntry<D, IIviFgenFM>(),
        InterfaceEntry<D, IQARNFgenFM>(),
        InterfaceEntry<D, IIviFgen>(),
        InterfaceEntry<D, IQARNFgenConfiguration>(),
        InterfaceEntry<D, IQARNFgenCalibration>(),
        InterfaceEntry<D, IQARNFgenPlatform>(),
        InterfaceEntry<D, IQARNFgenMarker>(),
        InterfaceEntry<D, IQARNFgenEvent>(),
    };
    return map;
  }

  // Every interface of the table but this one reports through error
  // information.
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    const std::span<const compat::InterfaceMapEntry> map = GetInterfaceMap();
    for (std::size_t i = 1; i < map.size(); ++i) {
      if (map[i].iid == iid) {
        return S_OK;
      }
    }
    return S_FALSE;
  }

  HRESULT GetClassInfo(ITypeInfo** info) override { return classInfo_.Get(info); }
  HRESULT GetGUID(DWORD kind, GUID* guid) override { return ClassGuid(kind, guid); }

  // A driver-class operation; D implements QARNFgenOperations. (Tests hide
  // this to stand other operations in.)
  template <const interfaces::MemberInfo& Member, class... Args>
  HRESULT CallOperation(Args... args) {
    interfaces::QARNFgenOperations& operations = static_cast<D&>(*this);
    return (operations.*Operation<Member>::kMember)(args...);
  }

  // The one member the face writes itself.
  template <const interfaces::MemberInfo& Member>
  HRESULT FaceOperation() {
    static_assert(interfaces::kSameRow<Member, interfaces::members::IIviDriverUtility_ResetWithDefaults>);
    D& self = static_cast<D&>(*this);
    return ResetWithDefaults(*self.GetDriver(), static_cast<IIviDriverUtility&>(self),
                             static_cast<IIviDriverOperation&>(self));
  }

 protected:
  ComFace() = default;
  ~ComFace() = default;

 private:
  ClassInfo classInfo_;
};

}  // namespace qarn::comface
