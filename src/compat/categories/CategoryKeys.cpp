/*
 * Reads and writes the keys under HKEY_CLASSES_ROOT that hold component categories, building their
 * paths from braced GUID text. Readers open a key through a scope object that closes it on every
 * return, and treat a key that cannot be opened as empty or absent. Writers open or create the key
 * with full access, close it at once and return the Win32 status.
 */
#include "compat/categories/CategoryKeys.h"

#include <algorithm>
#include <array>

#include "compat/registry/Registry.h"

namespace qarn::compat::categories {
namespace {

// Closes an opened key on every path.
class OpenKey {
 public:
  // The status decides whether the destructor closes key_. After a failed open, key_ is never
  // passed to RegCloseKey.
  OpenKey(const std::string& path, REGSAM access) {
    status_ = RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, access, &key_);
  }
  ~OpenKey() {
    if (status_ == ERROR_SUCCESS) {
      RegCloseKey(key_);
    }
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  bool IsOpen() const { return status_ == ERROR_SUCCESS; }
  LONG Status() const { return status_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
  LONG status_ = ERROR_FILE_NOT_FOUND;
};

}  // namespace

// With the Implemented kind this gives CLSID\{...}\Implemented Categories, with the braced text
// from FormatGuid.
std::string ClassCategoriesKey(const GUID& clsid, ClassCategoryKind kind) {
  return "CLSID\\" + FormatGuid(clsid) +
         (kind == ClassCategoryKind::Implemented ? "\\Implemented Categories" : "\\Required Categories");
}

std::string CategoryKey(const GUID& catid) { return "Component Categories\\" + FormatGuid(catid); }

bool ClassesKeyExists(const std::string& path) { return OpenKey(path, KEY_READ).IsOpen(); }

std::vector<GUID> GuidSubkeys(const std::string& path) {
  std::vector<GUID> guids;
  const OpenKey key(path, KEY_READ);
  if (!key.IsOpen()) {
    return guids;
  }
  // Key names longer than a braced GUID cannot be one, so a small buffer does.
  std::array<char, 64> name{};
  // Walks the subkeys by index until the registry answers with any status other than success or
  // ERROR_MORE_DATA, such as ERROR_NO_MORE_ITEMS at the end.
  for (DWORD index = 0;; ++index) {
    // size is both input and output. It is reset to the buffer size on each pass, and on success
    // it holds the name's length without the NUL.
    DWORD size = static_cast<DWORD>(name.size());
    const LONG status = RegEnumKeyExA(key.Get(), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
    // A name too long for the buffer is skipped rather than ending the walk.
    if (status == ERROR_MORE_DATA) {
      continue;
    }
    if (status != ERROR_SUCCESS) {
      break;
    }
    // Subkeys whose names do not parse as GUIDs are left out without an error.
    if (const auto guid = ParseGuid(std::string_view(name.data(), size))) {
      guids.push_back(*guid);
    }
  }
  return guids;
}

std::optional<std::string> StringValue(const std::string& path, const char* name) {
  const OpenKey key(path, KEY_READ);
  DWORD type = 0;
  DWORD size = 0;
  // The first query passes no buffer and only learns the type and byte size. A value that is not
  // REG_SZ reads as absent.
  if (!key.IsOpen() || RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  std::string text(size, '\0');
  if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call may report fewer bytes than the first, so the text is cut to that count. Then
  // every trailing NUL is dropped, whether one or several were stored.
  text.resize(std::min<std::size_t>(size, text.size()));
  while (!text.empty() && text.back() == '\0') {
    text.pop_back();
  }
  return text;
}

LONG CreateClassesKey(const std::string& path) {
  HKEY key = nullptr;
  const LONG status =
      RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  // RegCreateKeyExA also opens a key that already exists, so creating one twice succeeds. The
  // handle is needed only to close it.
  if (status == ERROR_SUCCESS) {
    RegCloseKey(key);
  }
  return status;
}

LONG DeleteClassesTree(const std::string& path) {
  const LONG status = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
  // A missing tree counts as deleted, so unregistering twice succeeds.
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

LONG SetStringValue(const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    // The byte count includes the NUL that c_str supplies.
    status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  return status;
}

}  // namespace qarn::compat::categories
