// Data components: one class per kind, each answering QueryInterface for the
// base interface and its own kind only.

#include "compat/ivicfg/StoreObjects.h"

namespace qarn::compat::ivicfg {
namespace {

// Wraps one DataComponent of an immutable StoreModel as a COM object that offers the interface for
// its kind. MakeDataComponent picks the class from the node's kind. Each object keeps the model
// reference together with a reference into that model. A structure hands out a collection of its
// children built over the same model. kTypeNames is indexed by the ComponentKind value, so its
// order must follow that enum.
constexpr const char* kTypeNames[] = {"String", "Integer", "Real", "Boolean", "Structure"};

template <class Kind>
class ComponentObject : public CComObjectRoot, public Kind {
 public:
  ComponentObject(ModelRef model, const DataComponent& node) : model_(std::move(model)), node_(node) {}

  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    // The first entry answers IIviDataComponent through Kind, which derives from it. No entry
    // names another kind, so QueryInterface for another kind finds nothing here.
    static constexpr InterfaceMapEntry map[] = {
        InterfaceEntry<ComponentObject, IIviDataComponent, Kind>(),
        InterfaceEntry<ComponentObject, Kind>(),
    };
    return map;
  }

  HRESULT get_Name(BSTR* name) override { return OutText(name, node_.name); }
  HRESULT get_Type(BSTR* type) override { return OutText(type, kTypeNames[static_cast<int>(node_.kind)]); }

 protected:
  ModelRef model_;
  // Refers into the model held by model_; the model is immutable, so the values read through it
  // cannot change under the object.
  const DataComponent& node_;
};

class StringObject : public ComponentObject<IIviString> {
 public:
  using ComponentObject::ComponentObject;
  HRESULT get_Value(BSTR* value) override { return OutText(value, node_.text); }
};

class IntegerObject : public ComponentObject<IIviInteger> {
 public:
  using ComponentObject::ComponentObject;
  HRESULT get_Value(LONG* value) override { return OutLong(value, node_.integer); }
};

class RealObject : public ComponentObject<IIviReal> {
 public:
  using ComponentObject::ComponentObject;
  HRESULT get_Value(DOUBLE* value) override {
    if (value == nullptr) {
      return NullPointer();
    }
    *value = node_.real;
    return S_OK;
  }
};

class BooleanObject : public ComponentObject<IIviBoolean> {
 public:
  using ComponentObject::ComponentObject;
  HRESULT get_Value(VARIANT_BOOL* value) override { return OutBool(value, node_.boolean); }
};

class StructureObject : public ComponentObject<IIviStructure> {
 public:
  using ComponentObject::ComponentObject;
  HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
    return MakeComponents(components, model_, node_.components);
  }
};

}  // namespace

HRESULT MakeDataComponent(const ModelRef& model, const DataComponent& node, IIviDataComponent** out) noexcept {
  switch (node.kind) {
    case ComponentKind::String: return MakeObject<StringObject>(out, model, node);
    case ComponentKind::Integer: return MakeObject<IntegerObject>(out, model, node);
    case ComponentKind::Real: return MakeObject<RealObject>(out, model, node);
    case ComponentKind::Boolean: return MakeObject<BooleanObject>(out, model, node);
    case ComponentKind::Structure: return MakeObject<StructureObject>(out, model, node);
  }
  // Reached only for a kind value outside the enum's five.
  return StoreError(E_UNEXPECTED, "a data component of no known kind.");
}

}  // namespace qarn::compat::ivicfg
