#pragma once

// What the generated member table says about each member of the 28 COM
// interfaces: enough for the member wrapper to check, clear, trace and
// dispatch a call, and for tests to walk every slot.

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

namespace qarn::interfaces {

enum class ParamType : uint8_t { Bool, Long, Double, Text, Enum, DoubleArray, LongArray, Interface };

enum class ParamDirection : uint8_t { In, Out, InOut };

enum class MemberKind : uint8_t { Method, Get, Put };

enum class Implementation : uint8_t {
  DriverOperation,   // one virtual of QARNFgenOperations
  PlainForwarder,    // calls the twin's wrapper with the arguments unchanged
  MappingForwarder,  // calls the twin's wrapper, mapping one class enumeration
  FaceOperation,     // written by the COM face itself (ResetWithDefaults)
};

struct ParamInfo {
  std::string_view name;       // as the type library names it; empty for a put's value
  std::string_view checkName;  // inserted into the null-pointer message
  std::string_view traceName;  // name of the trace record
  std::string_view typeName;   // "BSTR", "double", an enumeration or an interface name
  ParamType type;
  ParamDirection direction;
  bool retval;
  bool nullChecked;  // [out], [in,out] and [in] array pointers
  bool cleared;      // the [out,retval] value is cleared before the call
  bool masked;       // a password: traced masked, passed unchanged
};

struct MemberInfo {
  const IID* iid;                  // the declaring interface's id
  std::string_view interfaceName;  // the declaring interface, e.g. "IIviDriver"
  std::string_view name;           // with its accessor prefix, e.g. "get_Enabled"
  std::string_view property;       // the type-library name, e.g. "Enabled"
  std::string_view operation;      // e.g. "IQARNFgenOutput_get_Enabled"
  std::string_view help;
  int interfaceIndex;  // position in kInterfaces
  int slot;            // vtable slot, IUnknown's being 0 to 2
  // Base plus the position of the first member of that name; the IVI
  // interfaces are numbered by the same rule from 0x60010000, for tables
  // only (their own type libraries are not read here).
  DISPID dispatchId;
  MemberKind kind;
  std::span<const ParamInfo> params;
  bool initializedCheck;
  bool serialNumberCache;  // the wrapper answers from the serial-number cache entry
  Implementation implementation;
  const MemberInfo* twin;                // forwarders: the driver member called
  int mappedParam;                       // mapping forwarders: the enumeration parameter, else -1
  std::span<const int32_t> classDomain;  // mapping forwarders: values that pass

  constexpr bool IsForwarder() const noexcept {
    return implementation == Implementation::PlainForwarder || implementation == Implementation::MappingForwarder;
  }
};

// Whether two rows are one, decided by type: comparing the rows' addresses
// is not a constant expression in every build (sanitizers keep it for run
// time).
template <const MemberInfo& Member>
struct RowTag {};
template <const MemberInfo& A, const MemberInfo& B>
inline constexpr bool kSameRow = std::is_same_v<RowTag<A>, RowTag<B>>;

struct EnumConstantInfo {
  std::string_view name;
  int32_t value;
};

struct EnumInfo {
  std::string_view name;
  const GUID* id;  // null for an IviFgen class enumeration
  std::string_view help;
  std::span<const EnumConstantInfo> constants;
};

struct InterfaceInfo {
  const IID* iid;
  std::string_view name;
  std::string_view baseName;                   // "IUnknown" or the base interface
  bool driverOwn;                              // described by this driver's type library
  int firstSlot;                               // slot of its first own member
  std::span<const MemberInfo* const> members;  // own members in slot order
};

}  // namespace qarn::interfaces
