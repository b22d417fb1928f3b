/*
 * Exercises the object templates through the Widget class: creation with its FinalConstruct and
 * FinalRelease hooks, one identity and one reference count shared by all its interfaces,
 * aggregation under an outer IUnknown, the cached class factory with its server locks, and the
 * per-object lock. The fixture resets the WidgetEvents counters around each case. On teardown it
 * requires that the module can unload, so every case must release each object it made before it
 * ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "LiveCountCheck.h"
#include "TestInterfaces.h"
#include "compat/Com.h"

namespace {

using qarn::compat::CComCreator;
using qarn::compat::CComObject;
using qarn::compat::ComPtr;
using qarn::compat::ThisModule;

class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { WidgetEvents::Reset(); }
  void TearDown() override {
    WidgetEvents::Reset();
    EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);
  }

  // As a member it is destroyed after TearDown returns, so live strings, arrays and objects are
  // compared once the whole case, teardown included, is over.
  LiveCountCheck check_;
};

TEST_F(ObjectTest, InterfacesShareOneIdentityAndCount) {
  ComPtr<IWidget> widget;
  ASSERT_EQ(CComCreator<Widget>::CreateInstance(nullptr, IID_PPV_ARGS(widget.ReleaseAndGetAddressOf())), S_OK);
  EXPECT_EQ(WidgetEvents::finalConstructs, 1);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);

  ComPtr<IGadget> gadget;
  ASSERT_EQ(widget.As(&gadget), S_OK);
  ComPtr<IUnknown> fromWidget;
  ComPtr<IUnknown> fromGadget;
  ASSERT_EQ(widget.As(&fromWidget), S_OK);
  ASSERT_EQ(gadget.As(&fromGadget), S_OK);
  EXPECT_EQ(fromWidget.Get(), fromGadget.Get());
  // This holds only while IWidget is the first entry of Widget's interface map, because the
  // IUnknown handed out is the pointer of that entry.
  EXPECT_EQ(static_cast<void*>(fromWidget.Get()), static_cast<void*>(widget.Get()));  // first entry

  // Points at itself so the next check shows that a failed query writes nullptr rather than
  // leaving the output untouched.
  void* out = &out;
  EXPECT_EQ(widget->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(widget->QueryInterface(IID_IWidget, nullptr), E_POINTER);

  widget.Reset();
  fromWidget.Reset();
  fromGadget.Reset();
  // Three of the four references are gone, yet FinalRelease has not run, because all interfaces
  // share one count.
  EXPECT_EQ(WidgetEvents::finalReleases, 0);
  gadget.Reset();  // the last reference
  EXPECT_EQ(WidgetEvents::finalReleases, 1);
}

TEST_F(ObjectTest, FailedFinalConstructLeavesNothingBehind) {
  WidgetEvents::Reset(E_ACCESSDENIED);
  void* out = &out;
  EXPECT_EQ(CComCreator<Widget>::CreateInstance(nullptr, IID_IWidget, &out), E_ACCESSDENIED);
  // out started non-null, so this shows a failed creation clears it; the next line shows
  // FinalRelease still ran once for the object whose FinalConstruct failed.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(WidgetEvents::finalReleases, 1);

  WidgetEvents::Reset(S_FALSE);  // a success code other than S_OK still creates
  CComObject<Widget>* object = nullptr;
  ASSERT_EQ(CComObject<Widget>::CreateInstance(&object), S_OK);
  // This CreateInstance hands the object back with a count of zero, so AddRef takes it to 1 and
  // Release back to 0, which destroys it.
  EXPECT_EQ(object->AddRef(), 1u);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(WidgetEvents::finalReleases, 1);
}

// An outer object that hands IWidget out of the inner object it aggregates.
class Outer final : public IUnknown {
 public:
  HRESULT Aggregate(REFIID iid) {
    return CComCreator<Widget>::CreateInstance(this, iid, reinterpret_cast<void**>(inner_.ReleaseAndGetAddressOf()));
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    // A query that arrives before inner_ is assigned, during the inner object's creation, fails
    // here; Widget's FinalConstruct ignores that failure, so creation goes on.
    if (!inner_) {  // still being created
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    return inner_->QueryInterface(iid, ppv);
  }
  // Counts without ever deleting, since Outer lives on the stack; references starts at 1 for that
  // owner.
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }

  IUnknown* Inner() const { return inner_.Get(); }

  std::atomic<ULONG> references{1};

 private:
  ComPtr<IUnknown> inner_;
};

TEST_F(ObjectTest, AggregatedObjectDelegatesToItsOuterObject) {
  Outer outer;
  ASSERT_EQ(outer.Aggregate(IID_IUnknown), S_OK);
  ASSERT_NE(outer.Inner(), nullptr);
  // Still 1: creating the inner object left no reference on the outer one.
  EXPECT_EQ(outer.references, 1u);

  IWidget* widget = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_PPV_ARGS(&widget)), S_OK);
  EXPECT_EQ(outer.references, 2u);  // the reference went to the outer object
  IUnknown* identity = nullptr;
  ASSERT_EQ(widget->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  widget->Release();
  EXPECT_EQ(outer.references, 1u);

  IUnknown* inner = nullptr;
  ASSERT_EQ(outer.Inner()->QueryInterface(IID_PPV_ARGS(&inner)), S_OK);
  EXPECT_EQ(inner, outer.Inner());  // the inner IUnknown is not delegated
  inner->Release();
  // The inner object lives on in inner_ until outer leaves scope, before TearDown checks that the
  // module can unload.
  EXPECT_EQ(WidgetEvents::finalReleases, 0);
}

TEST_F(ObjectTest, AggregationOnlyThroughIUnknown) {
  Outer outer;
  EXPECT_EQ(outer.Aggregate(IID_IWidget), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(outer.Inner(), nullptr);
  EXPECT_EQ(WidgetEvents::finalConstructs, 0);
}

TEST_F(ObjectTest, ClassFactoryIsCachedAndCountsServerLocks) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(qarn::compat::GetCachedClassObject<Widget>(IID_PPV_ARGS(factory.ReleaseAndGetAddressOf())), S_OK);
  ComPtr<IClassFactory> again;
  ASSERT_EQ(qarn::compat::GetCachedClassObject<Widget>(IID_PPV_ARGS(again.ReleaseAndGetAddressOf())), S_OK);
  EXPECT_EQ(factory.Get(), again.Get());
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);  // the cached factory does not lock the module

  ComPtr<IGadget> gadget;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(gadget.ReleaseAndGetAddressOf())), S_OK);
  // A live instance made by the factory keeps the module from unloading.
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);
  gadget.Reset();
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_OK);

  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(ThisModule().CanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  // The lock count is already back at zero, so one more unlock is refused.
  EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED);
  EXPECT_EQ(qarn::compat::GetCachedClassObject<Widget>(IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ObjectTest, ObjectLockIsRecursiveAndExcludesOtherThreads) {
  CComObject<Widget>* object = nullptr;
  ASSERT_EQ(CComObject<Widget>::CreateInstance(&object), S_OK);
  ComPtr<IWidget> widget(object);

  object->Lock();
  object->Lock();  // again on the same thread: must not block
  std::atomic<bool> otherHasLock{false};
  std::promise<void> started;
  std::thread other([&] {
    started.set_value();
    object->Lock();
    otherHasLock = true;
    object->Unlock();
  });
  // The other thread is surely running before the 20 ms pause in which it should stay blocked in
  // Lock.
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(otherHasLock);
  object->Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(otherHasLock);  // still held once
  object->Unlock();
  // Joined only after the last Unlock; joining while the lock is held would wait for ever.
  other.join();
  EXPECT_TRUE(otherHasLock);
}

}  // namespace
