// The module's class-object and unload entry points.

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "compat/base/HResults.h"
#include "compat/base/Unknown.h"
#include "compat/object/ComPtr.h"
#include "module/DriverModule.h"

namespace qarn::test {
namespace {

using compat::ComPtr;

TEST(ModuleExports, GetClassObjectRefusesNullOutputAndOtherClasses) {
  DriverModule module;
  EXPECT_EQ(module.GetClassObject(DriverClassId(), IID_IClassFactory, nullptr), E_POINTER);
  // A non-null value here lets the check below show that a refused request clears the output.
  void* out = reinterpret_cast<void*>(0x1);
  // The application id is a GUID but not a class, so it is refused like any other class.
  EXPECT_EQ(module.GetClassObject(DriverAppId(), IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(static_cast<uint32_t>(CLASS_E_CLASSNOTAVAILABLE), 0x80040111u);
  EXPECT_EQ(out, nullptr);
}

TEST(ModuleExports, EightThreadsOnTheFirstRequestShareOneFactory) {
  DriverModule module;
  std::array<IClassFactory*, 8> factories{};
  std::vector<std::thread> threads;
  for (IClassFactory*& factory : factories) {
    // Each thread writes only its own array slot, so the slots need no lock; joining below makes
    // them visible.
    threads.emplace_back([&module, &factory] {
      EXPECT_EQ(module.GetClassObject(DriverClassId(), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (IClassFactory* factory : factories) {
    EXPECT_EQ(factory, factories[0]);
    // Each successful request handed back its own reference, so each slot is released once.
    factory->Release();
  }
}

TEST(ModuleExports, CanUnloadOnlyWithoutObjectsOrServerLocks) {
  DriverModule module;
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(module.GetClassObject(DriverClassId(), IID_IClassFactory,
                                  reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
            S_OK);
  // A held class factory alone does not keep the module loaded.
  EXPECT_EQ(module.CanUnloadNow(), S_OK);

  ComPtr<IUnknown> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
            S_OK);
  // A live object keeps it loaded until it is released.
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
  object.Reset();
  EXPECT_EQ(module.CanUnloadNow(), S_OK);

  // A server lock keeps it loaded until a matching LockServer(FALSE).
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace qarn::test
