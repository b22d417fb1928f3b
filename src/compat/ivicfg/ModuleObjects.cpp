// Software modules with their qualified names.

#include "compat/ivicfg/StoreObjects.h"

namespace qarn::compat::ivicfg {
namespace {

class QualifiedNameObject : public CComObjectRoot, public IIviQualifiedName {
public:
    QualifiedNameObject(ModelRef model, const QualifiedName& name) : model_(std::move(model)), name_(name) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<QualifiedNameObject, IIviQualifiedName>()};
        return map;
    }

    HRESULT get_Name(BSTR* name) override { return OutText(name, name_.name); }
    HRESULT get_Value(BSTR* value) override { return OutText(value, name_.value); }

private:
    ModelRef model_;
    const QualifiedName& name_;
};

class SoftwareModuleObject : public CComObjectRoot, public IIviSoftwareModule {
public:
    SoftwareModuleObject(ModelRef model, const SoftwareModule& module) : model_(std::move(model)), module_(module) {}

    static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
        static constexpr InterfaceMapEntry map[] = {InterfaceEntry<SoftwareModuleObject, IIviSoftwareModule>()};
        return map;
    }

    HRESULT get_Name(BSTR* name) override { return OutText(name, module_.name); }
    HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
        return MakeComponents(components, model_, module_.components);
    }
    HRESULT get_QualifiedNames(IIviQualifiedNameCollection** names) override {
        return MakeCollection<IIviQualifiedName, QualifiedName, &MakeQualifiedName>(
            names, model_, module_.qualifiedNames, "qualified name");
    }

private:
    ModelRef model_;
    const SoftwareModule& module_;
};

}  // namespace

HRESULT MakeQualifiedName(const ModelRef& model, const QualifiedName& node, IIviQualifiedName** out) noexcept {
    return MakeObject<QualifiedNameObject>(out, model, node);
}

HRESULT MakeSoftwareModule(const ModelRef& model, const SoftwareModule& node, IIviSoftwareModule** out) noexcept {
    return MakeObject<SoftwareModuleObject>(out, model, node);
}

}  // namespace qarn::compat::ivicfg
