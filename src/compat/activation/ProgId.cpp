// ProgID and class id lookups in HKEY_CLASSES_ROOT.

#include <cstring>
#include <optional>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/activation/ClassKeys.h"
#include "compat/base/ComException.h"
#include "compat/base/HResults.h"
#include "compat/base/Win32Errors.h"
#include "compat/text/TextConversion.h"

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) noexcept {
  if (progId == nullptr) {
    return E_INVALIDARG;
  }
  *progId = nullptr;
  try {
    std::string name;
    // Any failure to read the default value of the class's ProgID subkey, a missing key included,
    // is reported as REGDB_E_CLASSNOTREG.
    if (qarn::compat::ReadClassesDefault(qarn::compat::ClassKeyPath(clsid, "ProgID"), name) != ERROR_SUCCESS) {
      return REGDB_E_CLASSNOTREG;
    }
    const std::u16string text = qarn::compat::Utf8ToUtf16(name);
    // Counts the terminating NUL: a five-unit name takes six OLECHARs, and c_str() provides that
    // NUL to memcpy.
    const std::size_t bytes = (text.size() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (copy == nullptr) {
      return E_OUTOFMEMORY;
    }
    std::memcpy(copy, text.c_str(), bytes);
    *progId = copy;
    return S_OK;
  } catch (...) {
    return qarn::compat::HResultFromCurrentException();
  }
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) noexcept {
  if (progId == nullptr || clsid == nullptr) {
    return E_INVALIDARG;
  }
  *clsid = CLSID_NULL;
  try {
    // A ProgID is one key name: a backslash would reach into other keys.
    const std::string name = qarn::compat::Utf8FromOleString(progId);
    if (name.empty() || name.find('\\') != std::string::npos) {
      return CO_E_CLASSSTRING;
    }
    std::string text;
    // A missing CLSID subkey and text that does not parse as a GUID both end in CO_E_CLASSSTRING.
    const std::optional<GUID> parsed = qarn::compat::ReadClassesDefault(name + "\\CLSID", text) == ERROR_SUCCESS
                                           ? qarn::compat::ParseGuid(text)
                                           : std::nullopt;
    if (!parsed) {
      return CO_E_CLASSSTRING;
    }
    *clsid = *parsed;
    return S_OK;
  } catch (...) {
    return qarn::compat::HResultFromCurrentException();
  }
}
