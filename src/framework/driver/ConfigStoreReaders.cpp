// Reading the IVI configuration store into the session: the store, the
// driver session or software module, the flags and DriverSetup, the virtual
// names, the configurable initial settings and the qualified names.

#include <cstdint>
#include <optional>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/activation/OleRun.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/text/Bstr.h"
#include "compat/text/TextConversion.h"
#include "framework/driver/CDriver.h"
#include "framework/errors/Guarded.h"
#include "framework/errors/Messages.h"
#include "framework/options/OptionWords.h"

namespace qarn::framework {
namespace {

using compat::Bstr;
using compat::ComPtr;
using compat::ThrowIfFailed;

// The data-component item that LoadSettingsStructure looks up by name in a session's or software
// module's components.
constexpr char kSettingsName[] = "Configurable Initial Settings";
// More names than any instrument has channels: a range beyond it is a typo.
constexpr int64_t kMaxNamesPerRange = 10000;

// Store failures that a reader catches and ignores leave no error
// information behind.
void ForgetStoreError() { SetErrorInfo(0, nullptr); }

// Raises on a failed HRESULT before reading, so a failed get never produces an empty text that
// passes for a real value.
std::string ReadText(HRESULT hr, Bstr& text) {
  ThrowIfFailed(hr);
  return text.ToUtf8();
}

template <class Get>
std::string Text(Get get) {
  Bstr text;
  // Hands get a fresh out-slot from a Bstr, and ReadText then turns the result into UTF-8.
  return ReadText(get(text.ReleaseAndGetAddressOf()), text);
}

template <class Value, class Get>
Value Number(Get get) {
  // Value-initialized, so value is zero if get succeeds without writing; a failed get raises
  // instead.
  Value value{};
  ThrowIfFailed(get(&value));
  return value;
}

bool Flag(HRESULT (IIviDriverSession::*get)(VARIANT_BOOL*), IIviDriverSession* session) {
  VARIANT_BOOL value = VARIANT_FALSE;
  ThrowIfFailed((session->*get)(&value));
  // Any non-zero VARIANT_BOOL counts as set, not only VARIANT_TRUE.
  return value != VARIANT_FALSE;
}

VARIANT IndexVariant(LONG index) {
  VARIANT v;
  VariantInit(&v);
  // A VT_I4 index holds no resource, so the returned VARIANT needs no clearing. The readers below
  // walk collections from 1 up to Count inclusive.
  v.vt = VT_I4;
  v.lVal = index;
  return v;
}

// An item index that names the item.
compat::ComVariant NameIndex(std::string_view name) { return compat::ComVariant(compat::Utf8ToUtf16(name)); }

LONG Count(auto* collection) {
  LONG count = 0;
  ThrowIfFailed(collection->get_Count(&count));
  return count;
}

template <class Item>
ComPtr<Item> ItemAt(IIviCollection<Item>* collection, LONG index) {
  ComPtr<Item> item;
  // A failed get_Item raises, so a caller never walks on with a null item.
  ThrowIfFailed(collection->get_Item(IndexVariant(index), item.ReleaseAndGetAddressOf()));
  return item;
}

// The value of a data component of the kind its type text names, as a
// VARIANT; E_POINTER when the component does not offer that kind.
template <class Kind, class Value>
Value KindValue(IIviDataComponent* item) {
  ComPtr<Kind> kind;
  // A component that does not expose the kind named by its type text raises E_POINTER, which
  // leaves the whole settings loop, not just this item.
  if (FAILED(item->QueryInterface(compat::IidOf<Kind>(), reinterpret_cast<void**>(kind.ReleaseAndGetAddressOf())))) {
    throw compat::ComException(E_POINTER);
  }
  Value value{};
  ThrowIfFailed(kind->get_Value(&value));
  return value;
}

std::optional<compat::ComVariant> SettingValue(IIviDataComponent* item, std::string_view type) {
  // Type names compare without case, so "integer" and "INTEGER" both read an IIviInteger.
  if (EqualsIgnoreCase(type, "String")) {
    const Bstr text = Bstr::Adopt(KindValue<IIviString, BSTR>(item));
    return compat::ComVariant(text.View());
  }
  if (EqualsIgnoreCase(type, "Integer")) {
    return compat::ComVariant(static_cast<int32_t>(KindValue<IIviInteger, LONG>(item)));
  }
  if (EqualsIgnoreCase(type, "Real")) {
    return compat::ComVariant(KindValue<IIviReal, DOUBLE>(item));
  }
  if (EqualsIgnoreCase(type, "Boolean")) {
    return compat::ComVariant(KindValue<IIviBoolean, VARIANT_BOOL>(item) != VARIANT_FALSE);
  }
  // An item of any other type yields nothing, and the caller skips it without touching
  // initialSettings_.
  return std::nullopt;  // structures and other kinds are not read
}

}  // namespace

HRESULT CDriver::OpenConfigStore(ComPtr<IIviConfigStore>& store) {
  // Cleared first so that store is null on every failure path; it is assigned only after
  // Deserialize succeeds.
  store.Reset();
  const HRESULT hr = Guarded([&] {
    ComPtr<IUnknown> server;
    // Any server context is accepted, and OleRun puts the created object into its running state
    // before it is asked for IIviConfigStore.
    ThrowIfFailed(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(server.ReleaseAndGetAddressOf())));
    ThrowIfFailed(OleRun(server.Get()));
    ComPtr<IIviConfigStore> opened;
    ThrowIfFailed(server.As(&opened));
    Bstr location;
    ThrowIfFailed(opened->get_ProcessDefaultLocation(location.ReleaseAndGetAddressOf()));
    // An empty process-default location falls back to the master location.
    if (location.IsEmpty()) {
      ThrowIfFailed(opened->get_MasterLocation(location.ReleaseAndGetAddressOf()));
    }
    ThrowIfFailed(opened->Deserialize(location.Get()));
    store = std::move(opened);
    return S_OK;
  });
  if (FAILED(hr)) {
    ForgetStoreError();  // no store is no failure of the session
  }
  // The failure HRESULT is still returned, with store left null.
  return hr;
}

HRESULT CDriver::FindDriverSession(IIviConfigStore* store, BSTR name, ComPtr<IIviDriverSession>& session) {
  // A null or empty name gives E_INVALIDARG. A name the store does not know is not an error: the
  // result is S_OK with a null session.
  if (store == nullptr || name == nullptr || *name == u'\0') {
    return E_INVALIDARG;
  }
  // The slot is released before the call, so an earlier session held in session is dropped even
  // when the lookup fails.
  if (FAILED(store->GetDriverSession(name, session.ReleaseAndGetAddressOf()))) {
    session.Reset();
    ForgetStoreError();
  }
  return S_OK;
}

void CDriver::FindSoftwareModule(ComPtr<IIviSoftwareModule>& module, IIviConfigStore* store,
                                 std::string_view moduleName) {
  // No HRESULT comes out, so the caller sees a missing module only as a null module.
  module.Reset();
  const HRESULT hr = Guarded([&] {
    ComPtr<IIviSoftwareModuleCollection> modules;
    ThrowIfFailed(store->get_SoftwareModules(modules.ReleaseAndGetAddressOf()));
    const compat::ComVariant index = NameIndex(moduleName);
    // get_Item's HRESULT becomes Guarded's result, so an unknown module name also ends with module
    // reset.
    return modules->get_Item(index.Get(), module.ReleaseAndGetAddressOf());
  });
  if (FAILED(hr)) {
    module.Reset();
    ForgetStoreError();
  }
}

HRESULT CDriver::LoadDriverConfiguration(IIviDriverSession* pDriverSession) {
  if (pDriverSession == nullptr) {
    // The null pointer is reported as the value 0.
    return ReportInvalidValue("LoadDriverConfiguration", "pDriverSession", int32_t{0});
  }
  // Virtual names load first; if they fail, the descriptor, flags and DriverSetup are left as they
  // were.
  HRESULT hr = LoadRepeatedCapabilityNames(pDriverSession);
  if (FAILED(hr)) {
    return hr;
  }
  return Guarded([&] {
    // Cleared first, so a session without a hardware asset ends with an empty resource descriptor
    // rather than the previous one.
    resourceDescriptor_.clear();
    ComPtr<IIviHardwareAsset> asset;
    ThrowIfFailed(pDriverSession->get_HardwareAsset(asset.ReleaseAndGetAddressOf()));
    if (asset) {
      resourceDescriptor_ = Text([&](BSTR* b) { return asset->get_IOResourceDescriptor(b); });
    }
    // Each flag is assigned as soon as it is read, so a failure partway leaves the flags before it
    // already overwritten.
    flags_.cache = Flag(&IIviDriverSession::get_Cache, pDriverSession);
    flags_.interchangeCheck = Flag(&IIviDriverSession::get_InterchangeCheck, pDriverSession);
    flags_.queryInstrumentStatus = Flag(&IIviDriverSession::get_QueryInstrStatus, pDriverSession);
    flags_.rangeCheck = Flag(&IIviDriverSession::get_RangeCheck, pDriverSession);
    flags_.recordCoercions = Flag(&IIviDriverSession::get_RecordCoercions, pDriverSession);
    flags_.simulate = Flag(&IIviDriverSession::get_Simulate, pDriverSession);
    // The session's DriverSetup text goes to ProcessDriverSetup, and that HRESULT becomes this
    // method's result.
    return ProcessDriverSetup(Text([&](BSTR* b) { return pDriverSession->get_DriverSetup(b); }));
  });
}

HRESULT CDriver::LoadDriverConfiguration(const ComPtr<IIviDriverSession>& spDriverSession) {
  if (!spDriverSession) {
    return ReportInvalidValue("LoadDriverConfiguration", "spDriverSession", int32_t{0});
  }
  // Unlike the raw-pointer overload, this one reads only the session's settings structure, through
  // LoadSettingsStructure.
  return LoadSettingsStructure([&](IIviDataComponentCollection** c) { return spDriverSession->get_DataComponents(c); });
}

HRESULT CDriver::LoadConfigurableInitialSettings(const ComPtr<IIviSoftwareModule>& spSoftwareModule) {
  if (!spSoftwareModule) {
    return ReportInvalidValue("LoadConfigurableInitialSettings", "spSoftwareModule", int32_t{0});
  }
  return LoadSettingsStructure(
      [&](IIviDataComponentCollection** c) { return spSoftwareModule->get_DataComponents(c); });
}

// The "Configurable Initial Settings" structure of a session or module; a
// missing item or one of another kind loads nothing and is no failure.
HRESULT CDriver::LoadSettingsStructure(const ComponentsGetter& getComponents) {
  ComPtr<IIviStructure> structure;
  const HRESULT found = Guarded([&] {
    ComPtr<IIviDataComponentCollection> components;
    ThrowIfFailed(getComponents(components.ReleaseAndGetAddressOf()));
    const compat::ComVariant index = NameIndex(kSettingsName);
    ComPtr<IIviDataComponent> item;
    ThrowIfFailed(components->get_Item(index.Get(), item.ReleaseAndGetAddressOf()));
    // Fails when the named item is not a structure, and that failure is handled like a missing
    // item.
    return item.As(&structure);
  });
  if (FAILED(found)) {
    ForgetStoreError();
    return S_OK;
  }
  // Only a found structure reaches the loader, so its null check is never triggered from here.
  return LoadConfigurableInitialSettings(structure);
}

HRESULT CDriver::LoadConfigurableInitialSettings(const ComPtr<IIviStructure>& spConfigSettings) {
  if (!spConfigSettings) {
    return ReportInvalidValue("LoadConfigurableInitialSettings", "spConfigSettings", int32_t{0});
  }
  const HRESULT hr = Guarded([&] {
    ComPtr<IIviDataComponentCollection> components;
    ThrowIfFailed(spConfigSettings->get_DataComponents(components.ReleaseAndGetAddressOf()));
    // Count is read again on every pass; items are numbered from 1, so a count of 3 reads items 1,
    // 2 and 3.
    for (LONG index = 1; index <= Count(components.Get()); ++index) {
      const ComPtr<IIviDataComponent> item = ItemAt(components.Get(), index);
      // The name is trimmed and lower-cased, so CDriver's lower-cased lookups find it: a stored
      // "Model" becomes the key "model".
      const std::string name = ToLowerAscii(TrimOptionSpace(Text([&](BSTR* b) { return item->get_Name(b); })));
      const std::string type = Text([&](BSTR* b) { return item->get_Type(b); });
      if (std::optional<compat::ComVariant> value = SettingValue(item.Get(), type)) {
        // A later item with the same name replaces an earlier one; an item of an unread type
        // leaves any earlier value in place.
        initialSettings_.insert_or_assign(name, std::move(*value));
      }
    }
    return S_OK;
  });
  // The model setting is applied only after every item has loaded. A failure partway returns its
  // HRESULT and keeps the settings already inserted.
  return FAILED(hr) ? hr : ApplyModelSetting();
}

HRESULT CDriver::ApplyModelSetting() {
  std::string model;
  // Only a string "model" setting replaces instrumentModel_; an absent or non-string one leaves it
  // as it is.
  if (GetInitialSettingString("model", model)) {
    instrumentModel_ = model;
  }
  return S_OK;
}

HRESULT CDriver::LoadRepeatedCapabilityNames(IIviDriverSession* session) {
  // Both maps are emptied before reading, so a failure partway leaves only the names read so far.
  virtualNames_.clear();
  physicalToVirtual_.clear();
  return Guarded([&] {
    ComPtr<IIviVirtualNameCollection> names;
    ThrowIfFailed(session->get_VirtualNames(names.ReleaseAndGetAddressOf()));
    const LONG nameCount = Count(names.Get());
    for (LONG n = 1; n <= nameCount; ++n) {
      const ComPtr<IIviVirtualName> virtualName = ItemAt(names.Get(), n);
      const std::string name = Text([&](BSTR* b) { return virtualName->get_Name(b); });
      const std::string map = Text([&](BSTR* b) { return virtualName->get_MapTo(b); });
      ComPtr<IIviVirtualRangeCollection> ranges;
      ThrowIfFailed(virtualName->get_VirtualRanges(ranges.ReleaseAndGetAddressOf()));
      const LONG rangeCount = Count(ranges.Get());
      // A name without ranges maps one to one in both directions, and its keys are lower-cased.
      if (rangeCount == 0) {
        virtualNames_.insert_or_assign(ToLowerAscii(name), map);
        physicalToVirtual_.insert_or_assign(ToLowerAscii(map), name);
      }
      for (LONG r = 1; r <= rangeCount; ++r) {
        const ComPtr<IIviVirtualRange> range = ItemAt(ranges.Get(), r);
        // Widened to 64 bits so that max - min + 1 and i + start - min cannot overflow a LONG.
        const int64_t min = Number<LONG>([&](LONG* v) { return range->get_Min(v); });
        const int64_t max = Number<LONG>([&](LONG* v) { return range->get_Max(v); });
        const int64_t start = Number<LONG>([&](LONG* v) { return range->get_StartingPhysicalIndex(v); });
        // A range 1..10000 passes and 1..10001 is rejected. With max below min the count is not
        // positive, so the range passes and adds nothing. Returning here leaves any names already
        // added in the maps.
        if (max - min + 1 > kMaxNamesPerRange) {
          return ReportError(messages::kSelectorRangeInvalid, std::to_string(min) + ".." + std::to_string(max), name);
        }
        // For name "ch", map "CH" and range 1..2 starting at 5, this adds "ch1" to "CH5" and "ch2"
        // to "CH6", and back "ch5" to "ch1" and "ch6" to "ch2".
        for (int64_t i = min; i <= max; ++i) {
          const std::string virtualText = name + std::to_string(i);
          const std::string physicalText = map + std::to_string(i + start - min);
          virtualNames_.insert_or_assign(ToLowerAscii(virtualText), physicalText);
          physicalToVirtual_.insert_or_assign(ToLowerAscii(physicalText), virtualText);
        }
      }
    }
    return S_OK;
  });
}

HRESULT CDriver::LoadQualifiedNames(IIviSoftwareModule* module) {
  return Guarded([&] {
    ComPtr<IIviQualifiedNameCollection> names;
    // module is dereferenced without a check, so the caller must pass a non-null module.
    ThrowIfFailed(module->get_QualifiedNames(names.ReleaseAndGetAddressOf()));
    const LONG count = Count(names.Get());
    for (LONG n = 1; n <= count; ++n) {
      const ComPtr<IIviQualifiedName> name = ItemAt(names.Get(), n);
      // Keys and values keep the store's case, since GetQualifiedName matches exactly. A repeated
      // name keeps its last value, and qualifiedNames_ is not cleared first, unlike the
      // virtual-name maps.
      qualifiedNames_.insert_or_assign(Text([&](BSTR* b) { return name->get_Name(b); }),
                                       Text([&](BSTR* b) { return name->get_Value(b); }));
    }
    return S_OK;
  });
}

}  // namespace qarn::framework
