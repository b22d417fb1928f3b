// The face base with the test class: the interface table and its
// identities, error-information and class-information support, the
// capability getters' references, and aggregation.

#include <gtest/gtest.h>

#include <atomic>

#include "comface/face/ChildInterface.h"
#include "comface/support/FaceTestSupport.h"
#include "compat/automation/Dispatch.h"
#include "compat/object/Creator.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "interfaces/QARNFgenTypeLib.h"

namespace qarn::test {
namespace {

using compat::ComPtr;

class FaceBaseTest : public FaceTest {
 protected:
  // Queries the interface and releases the new reference at once, returning only the address for
  // comparison; the address stays valid because the fixture's root still holds the object.
  void* Raw(const IID& iid) {
    void* out = nullptr;
    EXPECT_EQ(Unknown()->QueryInterface(iid, &out), S_OK);
    static_cast<IUnknown*>(out)->Release();
    return out;
  }
};

TEST_F(FaceBaseTest, SharedEntriesGiveTheSamePointerAndOneIdentity) {
  // Interfaces that share a table entry must give the very same address, not just the same object.
  EXPECT_EQ(Raw(IID_IIviDriver), Raw(IID_IQARNFgen));
  EXPECT_EQ(Raw(IID_IIviComponentIdentity), Raw(IID_IIviDriverIdentity));
  EXPECT_EQ(Raw(IID_IProvideClassInfo), Raw(IID_IProvideClassInfo2));
  EXPECT_EQ(Raw(IID_IUnknown), Raw(IID_ISupportErrorInfo));
  // The table lists 31 entries; for each one, asking that pointer for IUnknown must give the one
  // identity pointer, so every entry leads back to a single object.
  const std::span<const compat::InterfaceMapEntry> map = TestFace::GetInterfaceMap();
  EXPECT_EQ(map.size(), 31u);
  for (const compat::InterfaceMapEntry& entry : map) {
    IUnknown* viaEntry = static_cast<IUnknown*>(Raw(entry.iid));
    void* identity = nullptr;
    ASSERT_EQ(viaEntry->QueryInterface(IID_IUnknown, &identity), S_OK);
    EXPECT_EQ(identity, Raw(IID_IUnknown));
    static_cast<IUnknown*>(identity)->Release();
  }
}

TEST_F(FaceBaseTest, DispatchIsNotOffered) {
  // The output is preset to a non-null value so the check below shows that a refused query writes
  // null.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(Unknown()->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// Interfaces in the table answer S_OK; ISupportErrorInfo itself, IUnknown and an interface outside
// the table (IDispatch) answer S_FALSE.
TEST_F(FaceBaseTest, EveryTableInterfaceButItselfSupportsErrorInfo) {
  const ComPtr<ISupportErrorInfo> support = Get<ISupportErrorInfo>();
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IIviFgenFM), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IProvideClassInfo2), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IIviComponentIdentity), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISupportErrorInfo), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(FaceBaseTest, ClassHasNoEventSource) {
  const ComPtr<IProvideClassInfo2> info = Get<IProvideClassInfo2>();
  // The GUID is preset to a non-null value so the expectations show that both failures clear it to
  // GUID_NULL.
  GUID guid = IID_IUnknown;
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), E_FAIL);
  EXPECT_EQ(guid, GUID_NULL);
  guid = IID_IUnknown;
  // A kind other than the default source one is refused as an invalid argument, not as a missing
  // source.
  EXPECT_EQ(info->GetGUID(7, &guid), E_INVALIDARG);
  EXPECT_EQ(guid, GUID_NULL);
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
}

// The class information comes from the registered library: a failure to
// load it is returned (and tried again), a success is kept.
TEST_F(FaceBaseTest, ClassInfoComesFromTheRegisteredLibrary) {
  const ComPtr<IProvideClassInfo> provider = Get<IProvideClassInfo>();
  EXPECT_EQ(provider->GetClassInfo(nullptr), E_POINTER);
  ComPtr<ITypeInfo> info;
  // Before the library is registered the call fails with TYPE_E_LIBNOTREGISTERED and leaves the
  // output null.
  EXPECT_EQ(provider->GetClassInfo(info.ReleaseAndGetAddressOf()), TYPE_E_LIBNOTREGISTERED);
  EXPECT_FALSE(info);

  // LoadTypeLib and RegisterTypeLib take UTF-16 paths, so the build's library path is converted
  // first.
  const std::u16string path = compat::Utf8ToUtf16(QARN_TYPELIB_FILE);
  ComPtr<ITypeLib> library;
  ASSERT_EQ(LoadTypeLib(path.c_str(), library.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(RegisterTypeLib(library.Get(), path.c_str(), nullptr), S_OK);
  ASSERT_EQ(provider->GetClassInfo(info.ReleaseAndGetAddressOf()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, CLSID_QARNFgen);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  info->ReleaseTypeAttr(attributes);

  // After unregistering (library id, major and minor version, locale, 64-bit system kind), the
  // same ITypeInfo pointer still comes back, which shows that the first successful load is kept.
  ASSERT_EQ(UnRegisterTypeLib(LIBID_QARNFgenLib, 3, 13, 0, SYS_WIN64), S_OK);
  ComPtr<ITypeInfo> kept;
  EXPECT_EQ(provider->GetClassInfo(kept.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(kept, info);
}

// A capability getter hands out the object itself with one reference; the
// child keeps the object alive after the root is released.
TEST_F(FaceBaseTest, ChildInterfaceAddsOneReferenceAndKeepsTheObjectAlive) {
  ComPtr<IQARNFgenOutput> child;
  // Baseline count, so the check below measures only the getter's reference.
  const ULONG before = ReferenceCount(Unknown());
  ASSERT_EQ(comface::GetChildInterface(&Object(), child.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(ReferenceCount(Unknown()), before + 1);
  // The child is the object's own IQARNFgenOutput entry, not a separate object.
  EXPECT_EQ(static_cast<void*>(child.Get()), Raw(IID_IQARNFgenOutput));

  // A null output pointer is refused with E_POINTER.
  EXPECT_EQ(comface::GetChildInterface(&Object(), static_cast<IQARNFgenTrigger**>(nullptr)), E_POINTER);
  IIviDriverOperation* operation = nullptr;
  // Through the wrapper, a null output gets the wrapper's null-pointer result, and the count below
  // shows that no reference was added.
  EXPECT_EQ(Get<IIviDriver>()->get_DriverOperation(nullptr), static_cast<HRESULT>(0x80047058));
  EXPECT_EQ(ReferenceCount(Unknown()), before + 1);
  (void)operation;

  // Releasing the root does not end the object, because the child's reference keeps it alive.
  object_.Reset();
  EXPECT_TRUE(harness_->Count("FinalRelease") == 0);
  // Dropping the last reference, held by the child, runs the final release exactly once.
  child.Reset();
  EXPECT_EQ(harness_->Count("FinalRelease"), 1u);
}

// An outer object that counts its references.
class Outer final : public IUnknown {
 public:
  // The outer object never hands out interfaces; AddRef and Release only count and never delete,
  // because it lives on the stack.
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  // Starts at 1 for the test's own hold, so the counts below are relative to that.
  std::atomic<ULONG> count{1};
};

TEST_F(FaceBaseTest, AggregationOnlyForTheInnerUnknown) {
  Outer outer;
  void* out = reinterpret_cast<void*>(0x1);
  // Under aggregation, any request other than IUnknown fails with CLASS_E_NOAGGREGATION and nulls
  // the output.
  EXPECT_EQ(compat::CComCreator<TestFace>::CreateInstance(&outer, IID_IQARNFgen, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  // Asking for IUnknown gives the inner unknown, which owns the aggregated object.
  ASSERT_EQ(compat::CComCreator<TestFace>::CreateInstance(&outer, IID_IUnknown, &out), S_OK);
  IUnknown* inner = static_cast<IUnknown*>(out);
  void* output = nullptr;
  // An interface obtained from the inner unknown passes its reference to the outer object, raising
  // the outer count from 1 to 2.
  ASSERT_EQ(inner->QueryInterface(IID_IQARNFgenOutput, &output), S_OK);
  EXPECT_EQ(outer.count, 2u);  // the interface's reference is the outer object's
  static_cast<IUnknown*>(output)->Release();
  EXPECT_EQ(outer.count, 1u);
  // Releasing the inner unknown ends the aggregated object; the outer count is not involved.
  inner->Release();
}

}  // namespace
}  // namespace qarn::test
