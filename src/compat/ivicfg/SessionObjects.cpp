// Driver sessions with their hardware asset and virtual names.

#include <algorithm>

#include "compat/ivicfg/StoreObjects.h"

namespace qarn::compat::ivicfg {
namespace {

// Views the DriverSession node itself rather than a node of its own; get_HardwareAsset makes one
// only when resourceDescriptor is set, so the empty-string fallback here is never reached through
// that path.
class HardwareAssetObject : public ModelObject<IIviHardwareAsset, DriverSession> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_IOResourceDescriptor(BSTR* descriptor) override {
    return OutText(descriptor, node_.resourceDescriptor.value_or(""));
  }
};

class VirtualRangeObject : public ModelObject<IIviVirtualRange, VirtualRange> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_Min(LONG* value) override { return OutLong(value, node_.min); }
  HRESULT get_Max(LONG* value) override { return OutLong(value, node_.max); }
  HRESULT get_StartingPhysicalIndex(LONG* value) override { return OutLong(value, node_.startingPhysicalIndex); }
};

class VirtualNameObject : public ModelObject<IIviVirtualName, VirtualName> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_Name(BSTR* name) override { return OutText(name, node_.name); }
  HRESULT get_MapTo(BSTR* physicalName) override { return OutText(physicalName, node_.mapTo); }
  HRESULT get_VirtualRanges(IIviVirtualRangeCollection** ranges) override {
    return MakeCollection<IIviVirtualRange, VirtualRange, &MakeVirtualRange>(ranges, model_, node_.ranges,
                                                                             "virtual range");
  }
};

class DriverSessionObject : public ModelObject<IIviDriverSession, DriverSession> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_Name(BSTR* name) override { return OutText(name, node_.name); }

  // The session stores only the module's name, and the module is resolved against model_->modules
  // on every call.
  HRESULT get_SoftwareModule(IIviSoftwareModule** module) override {
    if (module == nullptr) {
      return NullPointer();
    }
    *module = nullptr;
    // An empty module name means no module is assigned: the result is S_OK with a null module, not
    // an error.
    if (node_.softwareModule.empty()) {
      return S_OK;
    }
    const auto& modules = model_->modules;
    // Linear search by exact, case-sensitive name; with duplicate names the first match wins. For
    // example, softwareModule "b" against modules ["a", "b"] yields the second module.
    const auto found = std::find_if(modules.begin(), modules.end(),
                                    [&](const SoftwareModule& m) { return m.name == node_.softwareModule; });
    if (found == modules.end()) {
      // A name that is set but matches no module gives IVICONFIG_E_NOT_FOUND with error
      // information, and *module stays null.
      return NotFoundByName("software module", node_.softwareModule);
    }
    return MakeSoftwareModule(model_, *found, module);
  }

  HRESULT get_HardwareAsset(IIviHardwareAsset** asset) override {
    if (asset == nullptr) {
      return NullPointer();
    }
    *asset = nullptr;
    // Without a resource descriptor there is no asset: the call succeeds and *asset stays null.
    return node_.resourceDescriptor ? MakeObject<HardwareAssetObject>(asset, model_, node_) : S_OK;
  }

  // Each flag is copied as VARIANT_TRUE or VARIANT_FALSE through OutBool, which also rejects a
  // null out pointer.
  HRESULT get_Cache(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.cache); }
  HRESULT get_InterchangeCheck(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.interchangeCheck); }
  HRESULT get_QueryInstrStatus(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.queryInstrStatus); }
  HRESULT get_RangeCheck(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.rangeCheck); }
  HRESULT get_RecordCoercions(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.recordCoercions); }
  HRESULT get_Simulate(VARIANT_BOOL* value) override { return OutBool(value, node_.flags.simulate); }
  HRESULT get_DriverSetup(BSTR* text) override { return OutText(text, node_.driverSetup); }

  // Virtual names are found by number or by exact name; each item's own ranges form a further
  // collection built by MakeVirtualRange.
  HRESULT get_VirtualNames(IIviVirtualNameCollection** names) override {
    return MakeCollection<IIviVirtualName, VirtualName, &MakeVirtualName>(names, model_, node_.virtualNames,
                                                                          "virtual name");
  }
  HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
    return MakeComponents(components, model_, node_.components);
  }
};

}  // namespace

HRESULT MakeVirtualRange(const ModelRef& model, const VirtualRange& node, IIviVirtualRange** out) noexcept {
  return MakeObject<VirtualRangeObject>(out, model, node);
}

HRESULT MakeVirtualName(const ModelRef& model, const VirtualName& node, IIviVirtualName** out) noexcept {
  return MakeObject<VirtualNameObject>(out, model, node);
}

HRESULT MakeDriverSession(const ModelRef& model, const DriverSession& node, IIviDriverSession** out) noexcept {
  return MakeObject<DriverSessionObject>(out, model, node);
}

}  // namespace qarn::compat::ivicfg
