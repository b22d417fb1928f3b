#pragma once

// Building blocks of the store's COM objects: each object keeps the model
// it looks at alive, answers its own interfaces only and reports every
// failure with error information.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compat/automation/Variant.h"
#include "compat/base/HResults.h"
#include "compat/ivicfg/ConfigModel.h"
#include "compat/ivicfg/IviConfigServer.h"
#include "compat/ivicfg/StoreErrors.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComObjectRoot.h"
#include "compat/object/InterfaceMap.h"
#include "compat/text/Bstr.h"

namespace qarn::compat::ivicfg {

using ModelRef = std::shared_ptr<const StoreModel>;

// A new object of class Object, handed out as Interface with one reference.
template <class Object, class Interface, class... Args>
HRESULT MakeObject(Interface** out, Args&&... args) noexcept {
  if (out == nullptr) {
    return NullPointer();
  }
  *out = nullptr;
  CComObjectNoLock<Object>* object = nullptr;
  const HRESULT hr = CComObjectNoLock<Object>::CreateInstance(&object, std::forward<Args>(args)...);
  if (FAILED(hr)) {
    return StoreError(hr, "an object of the store could not be made.");
  }
  return object->QueryInterface(IidOf<Interface>(), reinterpret_cast<void**>(out));
}

HRESULT OutText(BSTR* out, std::string_view text) noexcept;
HRESULT OutBool(VARIANT_BOOL* out, bool value) noexcept;
HRESULT OutLong(LONG* out, int32_t value) noexcept;

HRESULT FindIndex(std::size_t count, const VARIANT& index, const char* what, std::size_t& found) noexcept;
HRESULT NotFoundByName(const char* what, std::string_view name) noexcept;

// The position an item VARIANT names: a 1-based index (any integer type) or
// a name (VT_BSTR, exact letter case). Fails with error information.
template <class Node>
HRESULT FindItem(const std::vector<Node>& items, const VARIANT& index, const char* what, std::size_t& found) noexcept {
  if constexpr (requires(const Node& node) { node.name; }) {
    if (index.vt == VT_BSTR) {
      try {
        const std::string name = Utf8FromBstr(index.bstrVal);
        for (found = 0; found < items.size(); ++found) {
          if (items[found].name == name) {
            return S_OK;
          }
        }
        return NotFoundByName(what, name);
      } catch (...) {
        return StoreErrorFromException();
      }
    }
  }
  return FindIndex(items.size(), index, what, found);
}

// An object that looks at one node of the model and answers one interface.
template <class Interface, class Node>
class ModelObject : public CComObjectRoot, public Interface {
 public:
  ModelObject(ModelRef model, const Node& node) : model_(std::move(model)), node_(node) {}

  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {InterfaceEntry<ModelObject, Interface>()};
    return map;
  }

 protected:
  ModelRef model_;
  const Node& node_;
};

// A 1-based collection over the items of a vector of the model.
template <class Item, class Node, HRESULT (*Make)(const ModelRef&, const Node&, Item**) noexcept>
class Collection : public CComObjectRoot, public IIviCollection<Item> {
 public:
  Collection(ModelRef model, const std::vector<Node>& items, const char* what)
      : model_(std::move(model)), items_(items), what_(what) {}

  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {InterfaceEntry<Collection, IIviCollection<Item>>()};
    return map;
  }

  HRESULT get_Count(LONG* count) override { return OutLong(count, static_cast<int32_t>(items_.size())); }

  HRESULT get_Item(VARIANT index, Item** item) override {
    if (item == nullptr) {
      return NullPointer();
    }
    *item = nullptr;
    std::size_t found = 0;
    const HRESULT hr = FindItem(items_, index, what_, found);
    return FAILED(hr) ? hr : Make(model_, items_[found], item);
  }

 private:
  ModelRef model_;
  const std::vector<Node>& items_;
  const char* what_;
};

template <class Item, class Node, HRESULT (*Make)(const ModelRef&, const Node&, Item**) noexcept>
HRESULT MakeCollection(IIviCollection<Item>** out, const ModelRef& model, const std::vector<Node>& items,
                       const char* what) noexcept {
  return MakeObject<Collection<Item, Node, Make>>(out, model, items, what);
}

// Makers of the model's items.
HRESULT MakeDataComponent(const ModelRef& model, const DataComponent& node, IIviDataComponent** out) noexcept;
HRESULT MakeVirtualName(const ModelRef& model, const VirtualName& node, IIviVirtualName** out) noexcept;
HRESULT MakeVirtualRange(const ModelRef& model, const VirtualRange& node, IIviVirtualRange** out) noexcept;
HRESULT MakeQualifiedName(const ModelRef& model, const QualifiedName& node, IIviQualifiedName** out) noexcept;
HRESULT MakeSoftwareModule(const ModelRef& model, const SoftwareModule& node, IIviSoftwareModule** out) noexcept;
HRESULT MakeDriverSession(const ModelRef& model, const DriverSession& node, IIviDriverSession** out) noexcept;

inline HRESULT MakeComponents(IIviDataComponentCollection** out, const ModelRef& model,
                              const std::vector<DataComponent>& components) noexcept {
  return MakeCollection<IIviDataComponent, DataComponent, &MakeDataComponent>(out, model, components, "data component");
}

}  // namespace qarn::compat::ivicfg
