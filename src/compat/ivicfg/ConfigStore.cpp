// The store object: its two locations, reading a store file, and the
// driver-session lookup that resolves logical names.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "compat/ivi/IviStandardRoot.h"
#include "compat/ivicfg/ConfigFile.h"
#include "compat/ivicfg/StoreObjects.h"
#include "util/fd/ReadRegularFile.h"

namespace qarn::compat {
namespace ivicfg {
namespace {

// 16 MiB, that is 16,777,216 bytes.
constexpr std::size_t kMaxStoreFileBytes = 16 << 20;
constexpr const char kMasterFile[] = "/Data/IviConfigurationStore.cfg";

class ConfigStoreObject : public CComObjectRoot, public IIviConfigStore {
 public:
  static std::span<const InterfaceMapEntry> GetInterfaceMap() noexcept {
    static constexpr InterfaceMapEntry map[] = {InterfaceEntry<ConfigStoreObject, IIviConfigStore>()};
    return map;
  }

  HRESULT get_ProcessDefaultLocation(BSTR* location) override {
    // Read on each call, so a change to the environment shows on the next call.
    const char* named = std::getenv("IVI_CONFIG_STORE");
    return OutText(location, named != nullptr ? named : "");
  }

  HRESULT get_MasterLocation(BSTR* location) override {
    try {
      const std::string root = IviStandardRootDir();
      // Without a standard root the location is empty, rather than a bare file path.
      return OutText(location, root.empty() ? std::string() : root + kMasterFile);
    } catch (...) {
      return StoreErrorFromException();
    }
  }

  HRESULT Deserialize(BSTR location) override {
    try {
      const std::string path = Utf8FromBstr(location);
      if (path.empty()) {
        return StoreError(IVICONFIG_E_CANNOT_READ, "no store file was named.");
      }
      // Nothing when it is too large or no regular file (a FIFO would hold
      // every Initialize), or changes while it is read.
      const std::optional<std::string> text = util::ReadRegularFile(path.c_str(), kMaxStoreFileBytes).text;
      if (!text) {
        return StoreError(IVICONFIG_E_CANNOT_READ, "the file '" + path + "' cannot be read.");
      }
      // Reading and parsing happen before the lock, so a failure returns with the current model
      // untouched. The lock is held only for the swap.
      ParsedStore parsed = ParseConfigStore(*text);
      if (!parsed.model) {
        return StoreError(IVICONFIG_E_BAD_FORMAT, "the file '" + path + "' is refused at line " +
                                                      std::to_string(parsed.line) + ": " + parsed.reason + ".");
      }
      auto model = std::make_shared<const StoreModel>(std::move(*parsed.model));
      const std::lock_guard lock(mutex_);
      // Objects handed out earlier keep the model they were made from; only later lookups see the
      // new one.
      model_ = std::move(model);
      return S_OK;
    } catch (...) {
      return StoreErrorFromException();
    }
  }

  HRESULT GetDriverSession(BSTR name, IIviDriverSession** session) override {
    if (session == nullptr) {
      return NullPointer();
    }
    *session = nullptr;
    try {
      // One snapshot for the whole lookup, taken under the lock by Model.
      const ModelRef model = Model();
      const std::string wanted = Utf8FromBstr(name);
      const auto& logical = model->logicalNames;
      const auto alias =
          std::find_if(logical.begin(), logical.end(), [&](const LogicalName& l) { return l.name == wanted; });
      // A logical name shadows a session of the same name. A name that is no logical name is tried
      // as a session name, so NotFound means neither matched.
      const std::string& sessionName = alias != logical.end() ? alias->session : wanted;
      const auto& sessions = model->sessions;
      const auto found =
          std::find_if(sessions.begin(), sessions.end(), [&](const DriverSession& s) { return s.name == sessionName; });
      if (found == sessions.end()) {
        return NotFoundByName("driver session or logical name", wanted);
      }
      return MakeDriverSession(model, *found, session);
    } catch (...) {
      return StoreErrorFromException();
    }
  }

  HRESULT get_SoftwareModules(IIviSoftwareModuleCollection** modules) override {
    const ModelRef model = Model();
    return MakeCollection<IIviSoftwareModule, SoftwareModule, &MakeSoftwareModule>(modules, model, model->modules,
                                                                                   "software module");
  }

 private:
  // Returns a copy of the reference under the lock, so a concurrent Deserialize cannot replace
  // model_ while it is being copied.
  ModelRef Model() const {
    const std::lock_guard lock(mutex_);
    return model_;
  }

  mutable std::mutex mutex_;
  // Starts with an empty model, so lookups before any Deserialize find nothing.
  ModelRef model_ = std::make_shared<const StoreModel>();
};

}  // namespace
}  // namespace ivicfg

HRESULT CreateIviConfigStore(REFIID iid, void** ppv) noexcept {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  using Object = CComObjectNoLock<ivicfg::ConfigStoreObject>;
  Object* object = nullptr;
  HRESULT hr = Object::CreateInstance(&object);
  if (FAILED(hr)) {
    return hr;
  }
  // Holds one reference across QueryInterface. The Release then leaves only the reference that
  // QueryInterface gave out, or none if it failed.
  object->AddRef();
  hr = object->QueryInterface(iid, ppv);
  object->Release();
  return hr;
}

}  // namespace qarn::compat
