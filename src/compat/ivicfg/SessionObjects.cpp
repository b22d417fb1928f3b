// Driver sessions with their hardware asset and virtual names.

#include <algorithm>

#include "compat/ivicfg/StoreObjects.h"

namespace qarn::compat::ivicfg {
namespace {

class HardwareAssetObject : public CComObjectRoot, public IIviHardwareAsset {
public:
    HardwareAssetObject(ModelRef model, const DriverSession& session) : model_(std::move(model)), session_(session) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<HardwareAssetObject, IIviHardwareAsset>()};
        return map;
    }

    HRESULT get_IOResourceDescriptor(BSTR* descriptor) override {
        return OutText(descriptor, session_.resourceDescriptor.value_or(""));
    }

private:
    ModelRef model_;
    const DriverSession& session_;
};

class VirtualRangeObject : public CComObjectRoot, public IIviVirtualRange {
public:
    VirtualRangeObject(ModelRef model, const VirtualRange& range) : model_(std::move(model)), range_(range) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<VirtualRangeObject, IIviVirtualRange>()};
        return map;
    }

    HRESULT get_Min(LONG* value) override { return OutLong(value, range_.min); }
    HRESULT get_Max(LONG* value) override { return OutLong(value, range_.max); }
    HRESULT get_StartingPhysicalIndex(LONG* value) override { return OutLong(value, range_.startingPhysicalIndex); }

private:
    ModelRef model_;
    const VirtualRange& range_;
};

class VirtualNameObject : public CComObjectRoot, public IIviVirtualName {
public:
    VirtualNameObject(ModelRef model, const VirtualName& name) : model_(std::move(model)), name_(name) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<VirtualNameObject, IIviVirtualName>()};
        return map;
    }

    HRESULT get_Name(BSTR* name) override { return OutText(name, name_.name); }
    HRESULT get_MapTo(BSTR* physicalName) override { return OutText(physicalName, name_.mapTo); }
    HRESULT get_VirtualRanges(IIviVirtualRangeCollection** ranges) override {
        return MakeCollection<IIviVirtualRange, VirtualRange, &MakeVirtualRange>(ranges, model_, name_.ranges,
                                                                                 "virtual range");
    }

private:
    ModelRef model_;
    const VirtualName& name_;
};

class DriverSessionObject : public CComObjectRoot, public IIviDriverSession {
public:
    DriverSessionObject(ModelRef model, const DriverSession& session) : model_(std::move(model)), session_(session) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<DriverSessionObject, IIviDriverSession>()};
        return map;
    }

    HRESULT get_Name(BSTR* name) override { return OutText(name, session_.name); }

    HRESULT get_SoftwareModule(IIviSoftwareModule** module) override {
        if (module == nullptr) {
            return NullPointer();
        }
        *module = nullptr;
        if (session_.softwareModule.empty()) {
            return S_OK;
        }
        const auto& modules = model_->modules;
        const auto found = std::find_if(modules.begin(), modules.end(),
                                        [&](const SoftwareModule& m) { return m.name == session_.softwareModule; });
        if (found == modules.end()) {
            return NotFoundByName("software module", session_.softwareModule);
        }
        return MakeSoftwareModule(model_, *found, module);
    }

    HRESULT get_HardwareAsset(IIviHardwareAsset** asset) override {
        if (asset == nullptr) {
            return NullPointer();
        }
        *asset = nullptr;
        return session_.resourceDescriptor ? MakeObject<HardwareAssetObject>(asset, model_, session_) : S_OK;
    }

    HRESULT get_Cache(VARIANT_BOOL* value) override { return OutBool(value, session_.flags.cache); }
    HRESULT get_InterchangeCheck(VARIANT_BOOL* value) override {
        return OutBool(value, session_.flags.interchangeCheck);
    }
    HRESULT get_QueryInstrStatus(VARIANT_BOOL* value) override {
        return OutBool(value, session_.flags.queryInstrStatus);
    }
    HRESULT get_RangeCheck(VARIANT_BOOL* value) override { return OutBool(value, session_.flags.rangeCheck); }
    HRESULT get_RecordCoercions(VARIANT_BOOL* value) override {
        return OutBool(value, session_.flags.recordCoercions);
    }
    HRESULT get_Simulate(VARIANT_BOOL* value) override { return OutBool(value, session_.flags.simulate); }
    HRESULT get_DriverSetup(BSTR* text) override { return OutText(text, session_.driverSetup); }

    HRESULT get_VirtualNames(IIviVirtualNameCollection** names) override {
        return MakeCollection<IIviVirtualName, VirtualName, &MakeVirtualName>(names, model_, session_.virtualNames,
                                                                              "virtual name");
    }
    HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
        return MakeComponents(components, model_, session_.components);
    }

private:
    ModelRef model_;
    const DriverSession& session_;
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
