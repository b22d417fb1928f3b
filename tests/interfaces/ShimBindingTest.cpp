// Every slot of every shim, called through the raw vtable of the interface
// pointer, must reach the wrapper with its own row of the member table:
// catches slips in the slot order and one override serving two interfaces.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interfaces/QARNFgenShims.h"

namespace qarn::test {

using namespace interfaces;
namespace {

// AllShims derives from every shim template with itself as the wrapper, so one object carries a
// separate vtable for each interface, filled by the shims' overrides. The tests rely on each
// override forwarding to Invoke with its own member row as the template argument.
class AllShims final : public IQARNFgenShim<AllShims>,
                       public IIviDriverOperationShim<AllShims>,
                       public IIviDriverIdentityShim<AllShims>,
                       public IIviDriverUtilityShim<AllShims>,
                       public IIviFgenShim<AllShims>,
                       public IIviFgenOutputShim<AllShims>,
                       public IQARNFgenOutputShim<AllShims>,
                       public IIviFgenTriggerShim<AllShims>,
                       public IQARNFgenTriggerShim<AllShims>,
                       public IIviFgenStandardWaveformShim<AllShims>,
                       public IQARNFgenStandardWaveformShim<AllShims>,
                       public IIviFgenArbitraryShim<AllShims>,
                       public IQARNFgenArbitraryShim<AllShims>,
                       public IIviFgenArbitraryWaveformShim<AllShims>,
                       public IQARNFgenArbitraryWaveformShim<AllShims>,
                       public IIviFgenArbitrarySequenceShim<AllShims>,
                       public IQARNFgenArbitrarySequenceShim<AllShims>,
                       public IIviFgenAMShim<AllShims>,
                       public IQARNFgenAMShim<AllShims>,
                       public IIviFgenFMShim<AllShims>,
                       public IQARNFgenFMShim<AllShims>,
                       public IQARNFgenMarkerShim<AllShims>,
                       public IQARNFgenCalibrationShim<AllShims>,
                       public IQARNFgenConfigurationShim<AllShims>,
                       public IQARNFgenPlatformShim<AllShims>,
                       public IQARNFgenEventShim<AllShims> {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  template <const MemberInfo& Member, class Self, class... Args>
  static HRESULT Invoke(Self* self, Args...) {
    // Self is whichever shim base forwarded the call. The static_cast back to AllShims moves the
    // pointer from that base subobject to the full object, so reachedObject records the address
    // the adjustment landed on.
    AllShims* object = static_cast<AllShims*>(self);
    // Records which row the call reached. The parameterized test clears this before every slot, so
    // a value left over from an earlier call cannot make a later check pass.
    object->reached = &Member;
    object->reachedObject = object;
    // Returning the row's slot number lets the caller check that the value came back through the
    // slot it entered. For example, a row with slot 7 returns 7 as the HRESULT.
    return static_cast<HRESULT>(Member.slot);
  }

  // The object seen as the interface a client asks for.
  IUnknown* As(std::string_view name) {
    // Built on the first call and kept afterwards. Each static_cast picks the base subobject for
    // one interface, so the returned pointer points at that interface's vtable. IIviDriver and
    // IIviComponentIdentity are reached through a named derived interface, which fixes which
    // subobject is used.
    static const std::map<std::string_view, IUnknown* (*)(AllShims*)> casts = {
        {"IQARNFgen", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgen*>(o); }},
        {"IIviDriver", [](AllShims* o) -> IUnknown* { return static_cast<IIviDriver*>(static_cast<IQARNFgen*>(o)); }},
        {"IIviDriverOperation", [](AllShims* o) -> IUnknown* { return static_cast<IIviDriverOperation*>(o); }},
        {"IIviDriverIdentity", [](AllShims* o) -> IUnknown* { return static_cast<IIviDriverIdentity*>(o); }},
        {"IIviComponentIdentity",
         [](AllShims* o) -> IUnknown* {
           return static_cast<IIviComponentIdentity*>(static_cast<IIviDriverIdentity*>(o));
         }},
        {"IIviDriverUtility", [](AllShims* o) -> IUnknown* { return static_cast<IIviDriverUtility*>(o); }},
        {"IIviFgen", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgen*>(o); }},
        {"IIviFgenOutput", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenOutput*>(o); }},
        {"IQARNFgenOutput", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenOutput*>(o); }},
        {"IIviFgenTrigger", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenTrigger*>(o); }},
        {"IQARNFgenTrigger", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenTrigger*>(o); }},
        {"IIviFgenStandardWaveform",
         [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenStandardWaveform*>(o); }},
        {"IQARNFgenStandardWaveform",
         [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenStandardWaveform*>(o); }},
        {"IIviFgenArbitrary", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenArbitrary*>(o); }},
        {"IQARNFgenArbitrary", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenArbitrary*>(o); }},
        {"IIviFgenArbitraryWaveform",
         [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenArbitraryWaveform*>(o); }},
        {"IQARNFgenArbitraryWaveform",
         [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenArbitraryWaveform*>(o); }},
        {"IIviFgenArbitrarySequence",
         [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenArbitrarySequence*>(o); }},
        {"IQARNFgenArbitrarySequence",
         [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenArbitrarySequence*>(o); }},
        {"IIviFgenAM", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenAM*>(o); }},
        {"IQARNFgenAM", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenAM*>(o); }},
        {"IIviFgenFM", [](AllShims* o) -> IUnknown* { return static_cast<IIviFgenFM*>(o); }},
        {"IQARNFgenFM", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenFM*>(o); }},
        {"IQARNFgenMarker", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenMarker*>(o); }},
        {"IQARNFgenCalibration", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenCalibration*>(o); }},
        {"IQARNFgenConfiguration", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenConfiguration*>(o); }},
        {"IQARNFgenPlatform", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenPlatform*>(o); }},
        {"IQARNFgenEvent", [](AllShims* o) -> IUnknown* { return static_cast<IQARNFgenEvent*>(o); }},
    };
    // An unknown name gives nullptr, which the parameterized test asserts against. A coclass
    // interface with no entry here therefore fails cleanly instead of calling through a null
    // vtable.
    const auto found = casts.find(name);
    return found == casts.end() ? nullptr : found->second(this);
  }

  const MemberInfo* reached = nullptr;
  const AllShims* reachedObject = nullptr;
};

// Linear search of kInterfaces by name that returns nullptr when nothing matches. SlotRows relies
// on that nullptr to stop its recursion at a base with no table entry.
const InterfaceInfo* FindInterface(std::string_view name) {
  for (const InterfaceInfo& iface : kInterfaces) {
    if (iface.name == name) {
      return &iface;
    }
  }
  return nullptr;
}

// The rows behind the slots of an interface pointer: its bases' and its own.
std::vector<const MemberInfo*> SlotRows(const InterfaceInfo& iface) {
  std::vector<const MemberInfo*> rows;
  if (const InterfaceInfo* base = FindInterface(iface.baseName)) {
    rows = SlotRows(*base);
  }
  rows.insert(rows.end(), iface.members.begin(), iface.members.end());
  return rows;
}

// Each parameter points into kInterfaces, so rows can be compared by address.
class ShimBinding : public ::testing::TestWithParam<const InterfaceInfo*> {};

TEST_P(ShimBinding, EverySlotReachesItsOwnRow) {
  const InterfaceInfo& iface = *GetParam();
  AllShims object;
  IUnknown* pointer = object.As(iface.name);
  ASSERT_NE(pointer, nullptr);
  // The first pointer-sized word of an interface pointer is its vtable. Slots 0–2 hold
  // QueryInterface, AddRef and Release, which the loop below skips.
  void** vtable = *reinterpret_cast<void***>(pointer);
  const std::vector<const MemberInfo*> rows = SlotRows(iface);
  // Checks the table against itself. The inherited rows must fill slots 3 up to firstSlot exactly;
  // for example, 10 inherited rows need firstSlot 13.
  ASSERT_EQ(rows.size() + 3, static_cast<std::size_t>(iface.firstSlot) + iface.members.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int slot = static_cast<int>(i) + 3;
    // Reset so that an entry which never reaches Invoke leaves nullptr and fails the next
    // assertion.
    object.reached = nullptr;
    // The wrapper reads no argument here, so every slot can be entered with `this` alone.
    using Entry = HRESULT (*)(void*);
    // Calling through the raw slot, not a named method, makes any difference between the shim's
    // slot order and the table's row order show up as a wrong row.
    const HRESULT result = reinterpret_cast<Entry>(vtable[slot])(pointer);
    // Compared by address, so two rows with the same name on different interfaces are still told
    // apart.
    ASSERT_EQ(object.reached, rows[i]) << iface.name << " slot " << slot;
    // Ties the table's own slot number to the position its row takes in the vtable.
    EXPECT_EQ(rows[i]->slot, slot);
    EXPECT_EQ(result, slot);
    // A shim that adjusted `this` wrongly would make Invoke record some other address here.
    EXPECT_EQ(object.reachedObject, &object);
  }
}

// Keeps the order of kCoclassInterfaces. An IID with no table entry is skipped, and an IID that
// matches two entries is added twice.
std::vector<const InterfaceInfo*> CoclassInterfaces() {
  std::vector<const InterfaceInfo*> list;
  for (const IID* iid : kCoclassInterfaces) {
    for (const InterfaceInfo& iface : kInterfaces) {
      if (*iface.iid == *iid) {
        list.push_back(&iface);
      }
    }
  }
  return list;
}

// The interface name becomes the test name, so each generated case is reported under the interface
// it checks.
INSTANTIATE_TEST_SUITE_P(Coclass, ShimBinding, ::testing::ValuesIn(CoclassInterfaces()),
                         [](const ::testing::TestParamInfo<const InterfaceInfo*>& info) {
                           return std::string(info.param->name);
                         });

// Calls through typed interfaces instead of raw slots. A member that several interfaces inherit
// must record the row of the interface that declares it, while same-named members declared
// separately must each record their own row.
TEST(ShimBinding, SharedMembersUseTheDeclaringInterfacesRow) {
  AllShims object;
  // Close is inherited from IIviDriver, so calling it through both IQARNFgen and IIviFgen must
  // report the IIviDriver_Close row.
  static_cast<IQARNFgen&>(object).Close();
  EXPECT_EQ(object.reached, &members::IIviDriver_Close);
  static_cast<IIviFgen&>(object).Close();
  EXPECT_EQ(object.reached, &members::IIviDriver_Close);
  // get_Revision reaches IIviDriverIdentity from IIviComponentIdentity, so that interface's row is
  // expected.
  static_cast<IIviDriverIdentity&>(object).get_Revision(nullptr);
  EXPECT_EQ(object.reached, &members::IIviComponentIdentity_get_Revision);
  // Same name and signature on two interfaces, two rows.
  static_cast<IIviFgenOutput&>(object).put_Enabled(nullptr, VARIANT_TRUE);
  EXPECT_EQ(object.reached, &members::IIviFgenOutput_put_Enabled);
  static_cast<IQARNFgenOutput&>(object).put_Enabled(nullptr, VARIANT_TRUE);
  EXPECT_EQ(object.reached, &members::IQARNFgenOutput_put_Enabled);
}

}  // namespace
}  // namespace qarn::test
