#pragma once

// The interface description as read from the source file, plus what the
// resolver derives from it (slots, dispatch ids, parameter names).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qarn::idlgen {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  std::string text;  // as written, in braces

  bool operator==(const Guid& other) const { return text == other.text; }
};

enum class Direction { In, Out, InOut };
enum class Kind { Method, Get, Put };
enum class Impl { Operation, Forward, Face };

// The type of a parameter as the description writes it, split into the
// element ("BSTR", "double", "QARNFgenWaveformEnum", "IQARNFgenOutput") and
// how it is passed.
struct TypeRef {
  std::string element;
  int pointers = 0;    // '*' after the element (SAFEARRAY(x)* counts one)
  bool array = false;  // SAFEARRAY(element)
};

struct Param {
  int line = 0;
  Direction direction = Direction::In;
  bool retval = false;
  TypeRef type;
  std::string name;  // empty for a put's value
  bool masked = false;
  // Derived.
  std::string checkName;
  std::string traceName;
};

// The C function of a member: its name, and how its parameters depart from
// the rule that makes them from the member's.
struct MemberCFunction {
  std::string name;       // without the face's prefix; empty: none
  bool reserved = false;  // a leading ViInt32 Reserved that is never read
  std::string outName;    // the C name of the [out,retval] value, else its own
  std::string length;     // one count for every input array, of this name
};

// The C attribute of a getter (and its put, if the interface has one).
struct MemberAttribute {
  std::string name;  // without the face's prefix; empty: none
  int64_t id = 0;
  bool sessionless = false;  // also answers on session 0, from a new object
  std::string cDoc;          // what the C reference adds to the attribute's description
};

struct Member {
  int line = 0;
  Kind kind = Kind::Method;
  std::string property;  // the name without accessor prefix
  std::vector<Param> params;
  bool initializedCheck = true;
  bool serialCache = false;
  std::optional<Impl> impl;  // explicit in the source
  std::string help;
  MemberCFunction cFunction;
  MemberAttribute attribute;
  bool handRow = false;  // the driver row is written by hand
  // Derived.
  std::string name;  // with accessor prefix
  int slot = 0;
  int32_t dispatchId = 0;
  Impl resolvedImpl = Impl::Operation;
  int mappedParam = -1;
};

struct Interface {
  int line = 0;
  std::string name;
  Guid iid;
  std::string base;
  std::string lib;  // empty: this library's own
  bool oleAutomation = false;
  std::optional<int> expectedMembers;
  int32_t dispatchBase = 0x60010000;
  std::string twin;
  bool forwards = false;
  std::string help;
  std::string cSection;       // the C header section of its members' functions
  std::string cVia;           // the interface the C face reaches its members through
  std::string group;          // the implementation group of its driver rows
  bool storedStatus = false;  // its driver rows keep the operation's status
  std::vector<Member> members;
  // Derived.
  int firstSlot = 3;

  bool Own() const { return lib.empty(); }
};

struct EnumConstant {
  int line = 0;
  std::string name;
  int32_t value = 0;
};

struct Enumeration {
  int line = 0;
  std::string name;
  std::optional<Guid> uuid;  // none for an imported class enumeration
  std::string lib;
  std::string help;
  std::vector<EnumConstant> constants;

  bool Own() const { return lib.empty(); }
};

struct CoclassEntry {
  int line = 0;
  std::string interface;
  bool isDefault = false;
};

struct Coclass {
  int line = 0;
  std::string name;
  Guid clsid;
  std::string help;
  std::vector<CoclassEntry> entries;
};

struct Import {
  std::string name;
  std::string file;
};

struct Expectations {
  int line = 0;
  int members = 0;
  int exempt = 0;
  int plain = 0;
  int mapping = 0;
  int operations = 0;
  int cFunctions = 0;
  int attributes = 0;
  int statuses = 0;
};

// ---- the C face ----

struct CSection {
  int line = 0;
  std::string key;
  std::string text;
};

// A parameter of a C function as the header declares it.
struct CParam {
  std::string type;  // "ViInt32", "ViConstString", "ViReal64*"
  std::string name;
  bool array = false;  // declared NAME[]
};

// A C function whose body is written by hand; the header's declaration is
// made from this statement.
struct CFunctionStatement {
  int line = 0;
  std::string name;
  std::string section;
  std::vector<CParam> params;
  std::vector<std::string> calls;  // "Interface.member", in the order it calls them
};

// An attribute that no member carries: a fixed text or a refusal.
struct AttributeStatement {
  int line = 0;
  std::string name;
  int64_t id = 0;
  std::string fixedText;        // fixed=
  std::string unsupportedType;  // unsupported=long|double|VARIANT_BOOL|BSTR
  std::string help;
};

struct AttributeSection {
  int line = 0;
  int64_t from = 0;
  std::string text;
};

struct StatusStatement {
  int line = 0;
  uint32_t status = 0;
  std::optional<uint32_t> hresult;  // none: the face's own status
  std::string text;
  std::string cDoc;  // what the C reference adds to the text
};

struct Description {
  std::string file;
  int libraryLine = 0;
  std::string libraryName;
  Guid libid;
  uint16_t major = 0;
  uint16_t minor = 0;
  uint32_t lcid = 0;
  std::string syskind;
  std::string helpFile;
  std::string help;
  int appidLine = 0;
  Guid appid;
  std::vector<Import> imports;
  Expectations expect;
  std::string cFace;  // the C face's name, e.g. "QarnFgen"
  std::vector<CSection> cSections;
  std::vector<CFunctionStatement> cFunctions;
  std::vector<AttributeStatement> attributes;
  std::vector<AttributeSection> attributeSections;
  std::vector<StatusStatement> statuses;
  std::vector<Enumeration> enums;
  std::vector<Interface> interfaces;
  std::optional<Coclass> coclass;

  const Interface* FindInterface(const std::string& name) const;
  const Enumeration* FindEnum(const std::string& name) const;
};

}  // namespace qarn::idlgen
