#pragma once

// GUIDs: the 16-byte identifiers of classes and interfaces, their text form
// in braces ("{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}") and the way an
// interface declares its id.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "compat/base/Export.h"
#include "compat/base/Types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
  friend constexpr auto operator<=>(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL = {};
inline constexpr IID IID_NULL = {};
inline constexpr CLSID CLSID_NULL = {};

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) noexcept { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) noexcept { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) noexcept { return a == b; }

// Characters of the braced text form, without the NUL.
inline constexpr std::size_t kGuidStringLength = 38;

// Writes the braced, upper-case form; returns the characters written
// including the NUL, or 0 when cchMax is too small (or lpsz is null).
QARN_COMPAT_API int StringFromGUID2(REFGUID guid, LPOLESTR lpsz, int cchMax) noexcept;
// Parse the braced form (hex digits in either case). CO_E_IIDSTRING /
// CO_E_CLASSSTRING for text that is not one; E_INVALIDARG for null pointers.
QARN_COMPAT_API HRESULT IIDFromString(LPCOLESTR lpsz, IID* iid) noexcept;
QARN_COMPAT_API HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* clsid) noexcept;

namespace qarn::compat {

QARN_COMPAT_API std::optional<GUID> ParseGuid(std::string_view text) noexcept;
QARN_COMPAT_API std::optional<GUID> ParseGuid(std::u16string_view text) noexcept;
QARN_COMPAT_API std::string FormatGuid(const GUID& guid);
QARN_COMPAT_API std::u16string FormatGuidUtf16(const GUID& guid);

// An interface declares its id with QARN_INTERFACE_ID next to its
// declaration; IidOf<I>() then finds it by argument-dependent lookup, so it
// works for interfaces of any namespace, and a derived interface without an
// id of its own does not compile rather than silently using its base's.
template <class Interface>
struct InterfaceTag {};

template <class Interface>
constexpr const IID& IidOf() noexcept {
  return QarnInterfaceId(InterfaceTag<Interface>{});
}

struct GuidHash {
  std::size_t operator()(const GUID& guid) const noexcept {
    std::size_t hash = guid.Data1;
    hash = hash * 31 + guid.Data2;
    hash = hash * 31 + guid.Data3;
    for (const uint8_t byte : guid.Data4) {
      hash = hash * 31 + byte;
    }
    return hash;
  }
};

}  // namespace qarn::compat

#define QARN_INTERFACE_ID(Interface, iid) \
  constexpr const IID& QarnInterfaceId(::qarn::compat::InterfaceTag<Interface>) noexcept { return iid; }

// Interface id and address of an interface-pointer variable, for the
// (REFIID, void**) pairs of QueryInterface and creation calls.
#define IID_PPV_ARGS(pp) \
  ::qarn::compat::IidOf<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(), reinterpret_cast<void**>(pp)
