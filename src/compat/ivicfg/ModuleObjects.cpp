// Software modules with their qualified names.

#include "compat/ivicfg/StoreObjects.h"

namespace qarn::compat::ivicfg {
namespace {

// Qualified-name view over one node, read through the node reference that ModelObject holds; the
// model_ reference it also keeps keeps that node alive for as long as the object lives.
class QualifiedNameObject : public ModelObject<IIviQualifiedName, QualifiedName> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_Name(BSTR* name) override { return OutText(name, node_.name); }
  HRESULT get_Value(BSTR* value) override { return OutText(value, node_.value); }
};

class SoftwareModuleObject : public ModelObject<IIviSoftwareModule, SoftwareModule> {
 public:
  using ModelObject::ModelObject;

  HRESULT get_Name(BSTR* name) override { return OutText(name, node_.name); }
  // Builds a fresh collection on each call over this module's own component vector, so each caller
  // gets a new object that shares the same model.
  HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
    return MakeComponents(components, model_, node_.components);
  }
  HRESULT get_QualifiedNames(IIviQualifiedNameCollection** names) override {
    // QualifiedName has a name field, so get_Item on this collection accepts either a 1-based
    // number or an exact-case name, as FindItem resolves it.
    return MakeCollection<IIviQualifiedName, QualifiedName, &MakeQualifiedName>(names, model_, node_.qualifiedNames,
                                                                                "qualified name");
  }
};

}  // namespace

// Passed as the Make argument of MakeCollection, so a collection calls it once for each item it
// hands out.
HRESULT MakeQualifiedName(const ModelRef& model, const QualifiedName& node, IIviQualifiedName** out) noexcept {
  return MakeObject<QualifiedNameObject>(out, model, node);
}

HRESULT MakeSoftwareModule(const ModelRef& model, const SoftwareModule& node, IIviSoftwareModule** out) noexcept {
  return MakeObject<SoftwareModuleObject>(out, model, node);
}

}  // namespace qarn::compat::ivicfg
