// A damaged or hostile type library is refused with TYPE_E_CANTLOADLIBRARY;
// whatever loads answers every question without fault.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "WalkTypeLib.h"
#include "compat/typelib/TypeLib.h"
#include "compat/typelib/TypeLibFormat.h"
#include "interfaces/QARNFgenTypeLib.h"

namespace qarn::test {

using namespace interfaces;
namespace {

// The parts of a small library that the cases below spoil one at a time.
struct Shape {
  // Each default is a value that Build writes at a fixed place in the library. Each Damage case
  // changes exactly one of them, and the untouched Shape must load, as TheUndamagedShapeLoads
  // checks.
  uint16_t version = compat::typelib::kFormatVersion;
  uint32_t typeCount = 2;
  uint32_t referenceCount = 1;
  // Written as the length prefix, but the text is always the three bytes of "Lib", so a larger
  // value claims text beyond what follows.
  uint32_t nameLength = 3;  // of the library name "Lib"
  uint8_t interfaceKind = TKIND_INTERFACE;
  // Only one reference is written, so kExternalHref is the only external handle that resolves;
  // ImplementedTypeMissing moves one past it.
  uint32_t implHref = compat::typelib::kExternalHref;
  // Index 0 names the enumeration, the first of the two types written; ParameterTypeMissing uses
  // 2, which is past both.
  uint32_t paramHref = 0;
  // Number of VT_PTR wrappers written before VT_USERDEFINED. A value of 1 gives a pointer to the
  // enumeration; NestedTooDeep raises it to 40.
  int pointers = 1;
  uint32_t paramCount = 1;
  uint8_t invokeKind = INVOKE_FUNC;
  // Index into the import list, which holds one entry, so only 0 resolves.
  uint32_t referenceImport = 0;
  bool trailingByte = false;
};

// Appends fields to bytes in little-endian order.
class Builder {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  // Writes sixteen consecutive byte values starting at seed, wrapping modulo 256. Different seeds
  // give different GUIDs, which is all the library needs.
  void Guid(uint8_t seed) {
    for (int i = 0; i < 16; ++i) {
      bytes.push_back(static_cast<uint8_t>(seed + i));
    }
  }
  // The length prefix is written as given, while the bytes are always the text's own, which lets a
  // case give a length that does not match the text.
  void Text(const std::string& text, uint32_t length) {
    U32(length);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void Text(const std::string& text) { Text(text, static_cast<uint32_t>(text.size())); }
  std::vector<uint8_t> bytes;

 private:
  // Writes the low byte first, keeping one byte of v >> (8 * i) per step.
  void Little(uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
  }
};

// Writes a complete two-type library: header, one import, one external reference, then an
// enumeration and an interface whose method takes a pointer to it. Only the Shape fields vary;
// every other value is fixed.
std::vector<uint8_t> Build(const Shape& shape) {
  Builder out;
  for (const char c : compat::typelib::kMagic) {
    out.U8(static_cast<uint8_t>(c));
  }
  out.U16(shape.version);
  out.U16(0);
  out.Guid(1);
  out.U16(1);
  out.U16(0);
  out.U32(0x409);
  out.U32(SYS_WIN64);
  out.U16(0);
  out.Text("Lib", shape.nameLength);
  out.Text("help");
  out.Text("file.chm");
  out.U32(0);
  out.U32(1);  // imports
  out.Text("stdole");
  out.Text("stdole2.tlb");
  // Claims this many references, but exactly one is always written after it.
  out.U32(shape.referenceCount);
  out.Guid(0x40);
  out.Text("IUnknown");
  out.U32(shape.referenceImport);
  out.U32(TKIND_INTERFACE);
  // Two types are always written, so a count of 3 makes the reader run past the end.
  out.U32(shape.typeCount);
  // An enumeration with one constant.
  out.U8(TKIND_ENUM);
  out.Guid(2);
  out.Text("E");
  out.Text("");
  out.U16(0);
  out.U16(0);
  out.U32(0);
  out.U32(0);
  out.U32(1);
  out.U32(0x40000000);
  out.Text("One");
  out.Text("");
  out.U32(1);
  // An interface with one method taking a pointer to the enumeration.
  out.U8(shape.interfaceKind);
  out.Guid(3);
  out.Text("I");
  out.Text("an interface");
  out.U16(TYPEFLAG_FOLEAUTOMATION);
  out.U16(32);
  out.U32(1);
  out.U32(shape.implHref);
  out.U32(0);
  out.U32(1);
  out.U32(0x60010000);
  out.U8(shape.invokeKind);
  out.U16(24);
  out.Text("M");
  out.Text("a method");
  out.U16(VT_HRESULT);
  out.U32(shape.paramCount);
  out.Text("p");
  out.U16(PARAMFLAG_FIN);
  // Each VT_PTR wraps the descriptor that follows it, ending in VT_USERDEFINED.
  for (int i = 0; i < shape.pointers; ++i) {
    out.U16(VT_PTR);
  }
  out.U16(VT_USERDEFINED);
  out.U32(shape.paramHref);
  out.U32(0);
  // One byte beyond the last type, which the loader must refuse.
  if (shape.trailingByte) {
    out.U8(0);
  }
  return out.bytes;
}

// Anything that loads is walked through fuzz::WalkTypeLib before it is released, so every case
// also queries whatever was accepted. The returned result is that of the load alone.
HRESULT Load(const std::vector<uint8_t>& bytes) {
  ITypeLib* lib = nullptr;
  const HRESULT result = compat::LoadTypeLibFromBytes(bytes, &lib);
  if (lib != nullptr) {
    fuzz::WalkTypeLib(lib);
    lib->Release();
  }
  return result;
}

struct DamageCase {
  const char* name;
  std::function<void(Shape&)> spoil;
};

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, IsRefused) {
  Shape shape;
  GetParam().spoil(shape);
  EXPECT_EQ(Load(Build(shape)), TYPE_E_CANTLOADLIBRARY);
}

INSTANTIATE_TEST_SUITE_P(
    Library, Damage,
    ::testing::Values(DamageCase{"OtherVersion", [](Shape& s) { s.version = 2; }},
                      DamageCase{"HugeTypeCount", [](Shape& s) { s.typeCount = 0xFFFFFFFF; }},
                      DamageCase{"TypeCountPastTheData", [](Shape& s) { s.typeCount = 3; }},
                      DamageCase{"HugeReferenceCount", [](Shape& s) { s.referenceCount = 0x7FFFFFFF; }},
                      DamageCase{"TextPastTheData", [](Shape& s) { s.nameLength = 0xFFFFFFF0; }},
                      DamageCase{"UnknownTypeKind", [](Shape& s) { s.interfaceKind = 42; }},
                      DamageCase{"ImplementedTypeMissing",
                                 [](Shape& s) { s.implHref = compat::typelib::kExternalHref + 1; }},
                      DamageCase{"ParameterTypeMissing", [](Shape& s) { s.paramHref = 2; }},
                      DamageCase{"NestedTooDeep", [](Shape& s) { s.pointers = 40; }},
                      DamageCase{"HugeParameterCount", [](Shape& s) { s.paramCount = 0x10000000; }},
                      DamageCase{"UnknownInvokeKind", [](Shape& s) { s.invokeKind = 3; }},
                      DamageCase{"ImportMissing", [](Shape& s) { s.referenceImport = 7; }},
                      DamageCase{"TrailingBytes", [](Shape& s) { s.trailingByte = true; }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Damage, TheUndamagedShapeLoads) { EXPECT_EQ(Load(Build(Shape{})), S_OK); }

TEST(Damage, EveryTruncationOfTheDriversLibraryIsRefused) {
  const std::span<const uint8_t> whole = TypeLibraryBytes();
  // Tries every length below 1024, then steps of 61 to keep the run short. The full length is
  // never reached, so every prefix tested is incomplete and must be refused.
  for (std::size_t length = 0; length < whole.size(); length += length < 1024 ? 1 : 61) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(Load(cut), TYPE_E_CANTLOADLIBRARY) << length;
  }
}

TEST(Damage, FlippedBytesAreRefusedOrReadSafely) {
  const std::span<const uint8_t> whole = TypeLibraryBytes();
  // A fixed seed makes every round reproducible when a failure is reported.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::size_t> position(0, whole.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes(whole.begin(), whole.end());
    // Each round overwrites 1 to 4 bytes, cycling with the round number. A byte may receive its
    // old value or a harmless one, which is why S_OK is accepted alongside refusal.
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      bytes[position(random)] = static_cast<uint8_t>(value(random));
    }
    const HRESULT result = Load(bytes);
    EXPECT_TRUE(result == S_OK || result == TYPE_E_CANTLOADLIBRARY) << round;
  }
}

TEST(Damage, NullOutputIsRefused) {
  EXPECT_EQ(compat::LoadTypeLibFromBytes(TypeLibraryBytes(), nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace qarn::test
