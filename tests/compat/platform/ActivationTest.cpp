#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/git/GlobalInterfaceTable.h"
#include "compat/platform/BoundUser.h"
#include "compat/platform/CounterActivation.h"
#include "compat/platform/HResultText.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/platform/TestServer.h"
#include "compat/registry/Registry.h"
#include "support/FifoGuard.h"
#include "support/ScopedEnv.h"

namespace {

using qarn::test::GetString;
using qarn::test::HResultText;
using qarn::test::RunProgram;
using qarn::test::RunProgramCapturing;
using qarn::test::SetString;
using qarn::test::TempRegistry;
using qarn::test::WithoutWaitingOn;

int RegSvr(std::vector<std::string> options) {
  options.insert(options.begin(), QARN_REGSVR);
  options.push_back(QARN_TEST_SERVER);
  return RunProgram(options);
}

// Runs body on a new thread that has started COM in the multithreaded apartment.
template <typename Body>
void OnComThread(Body body) {
  std::thread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    body();
    CoUninitialize();
  }).join();
}

HRESULT CreateCounter(ITestCounter** counter, DWORD context = CLSCTX_INPROC_SERVER) {
  return CoCreateInstance(CLSID_TestCounter, nullptr, context, IID_ITestCounter, reinterpret_cast<void**>(counter));
}

class Activation : public ::testing::Test {
 protected:
  qarn::test::TempRegistry registry_;
};

TEST_F(Activation, RegisteredModuleIsCreatedOnAThreadThatStartedCom) {
  ASSERT_EQ(RegSvr({}), 0);
  EXPECT_EQ(
      GetString(
          HKEY_LOCAL_MACHINE,
          ("SOFTWARE\\Classes\\CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter) + "\\InprocServer32").c_str(),
          nullptr)
          .text,
      QARN_TEST_SERVER);
  OnComThread([] {
    ITestCounter* counter = nullptr;
    ASSERT_EQ(CreateCounter(&counter, CLSCTX_ALL), S_OK);
    EXPECT_EQ(counter->Add(5), S_OK);
    LONG total = 0;
    EXPECT_EQ(counter->Get(&total), S_OK);
    EXPECT_EQ(total, 5);
    counter->Release();
  });
}

TEST_F(Activation, ThreadWithoutComIsRefused) {
  ASSERT_EQ(RegSvr({}), 0);
  std::thread([] {
    ITestCounter* counter = reinterpret_cast<ITestCounter*>(&counter);
    EXPECT_EQ(CreateCounter(&counter), CO_E_NOTINITIALIZED);
    EXPECT_EQ(counter, nullptr);
    // Ended again: refused as well.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
    EXPECT_EQ(CreateCounter(&counter), CO_E_NOTINITIALIZED);
  }).join();
}

TEST_F(Activation, UnregisteredClassIsRefused) {
  OnComThread([] {
    ITestCounter* counter = nullptr;
    EXPECT_EQ(CreateCounter(&counter), REGDB_E_CLASSNOTREG);
  });
  ASSERT_EQ(RegSvr({}), 0);
  ASSERT_EQ(RegSvr({"/u"}), 0);
  OnComThread([] {
    ITestCounter* counter = nullptr;
    EXPECT_EQ(CreateCounter(&counter), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(counter, nullptr);
  });
  // Unregistering keeps the parent key.
  HKEY clsid = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid), ERROR_SUCCESS);
  RegCloseKey(clsid);
}

TEST_F(Activation, PerUserRegistrationStaysInTheUserHive) {
  ASSERT_EQ(RegSvr({"/n", "/i:user"}), 0);
  const std::string key = "Software\\Classes\\CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, key.c_str(), nullptr).status, ERROR_SUCCESS);
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, key.c_str(), nullptr).status, ERROR_FILE_NOT_FOUND);
  OnComThread([] {
    ITestCounter* counter = nullptr;
    ASSERT_EQ(CreateCounter(&counter), S_OK);
    counter->Release();
  });
  ASSERT_EQ(RegSvr({"/u", "/n", "/i:user"}), 0);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, key.c_str(), nullptr).status, ERROR_FILE_NOT_FOUND);
}

TEST_F(Activation, ProgIdAndClassIdMapBothWays) {
  ASSERT_EQ(RegSvr({}), 0);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"Qarn.TestCounter.1");
  CoTaskMemFree(progId);

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"qarn.testcounter.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestCounter);
  for (const char16_t* bad : {u"Qarn.Missing", u"", u"CLSID\\{6A1D3E21-51B4-4C0B-9A7E-215D0C438E11}"}) {
    EXPECT_EQ(CLSIDFromProgID(bad, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
  }
  EXPECT_EQ(ProgIDFromCLSID(IID_ITestCounter, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);
}

TEST_F(Activation, ModulesThatCannotServeGiveClearErrors) {
  const std::string key = "CLSID\\" + qarn::compat::FormatGuid(CLSID_TestCounter) + "\\InprocServer32";
  const struct {
    const char* module;
    HRESULT expected;
  } cases[] = {
      {"/nonexistent/libnothing.so", CO_E_DLLNOTFOUND},
      {"", CO_E_DLLNOTFOUND},
      {QARN_COMPAT_LIBRARY, CO_E_ERRORINDLL},  // loads, but serves no classes
  };
  for (const auto& test : cases) {
    ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, test.module), ERROR_SUCCESS);
    OnComThread([&] {
      ITestCounter* counter = nullptr;
      EXPECT_EQ(CreateCounter(&counter), test.expected) << test.module;
    });
  }

  // A module that does not know the class it is registered for.
  const std::string other = "CLSID\\" + qarn::compat::FormatGuid(IID_ITestCounter) + "\\InprocServer32";
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, other.c_str(), nullptr, QARN_TEST_SERVER), ERROR_SUCCESS);
  OnComThread([] {
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(IID_ITestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
              CLASS_E_CLASSNOTAVAILABLE);
  });
}

TEST_F(Activation, OnlyInProcessServersAreServed) {
  ASSERT_EQ(RegSvr({}), 0);
  OnComThread([] {
    ITestCounter* counter = nullptr;
    EXPECT_EQ(CreateCounter(&counter, CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_ITestCounter, nullptr), E_POINTER);
  });
}

// An outer object on the stack that forwards everything but IUnknown to its inner one.
class Outer : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return inner_ != nullptr ? inner_->QueryInterface(iid, ppv) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }

  IUnknown* inner_ = nullptr;
  ULONG references_ = 1;
};

TEST_F(Activation, AggregatedObjectDelegatesToItsOuterObject) {
  ASSERT_EQ(RegSvr({}), 0);
  OnComThread([] {
    Outer outer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner_)),
              S_OK);
    ITestCounter* counter = nullptr;
    ASSERT_EQ(outer.inner_->QueryInterface(IID_ITestCounter, reinterpret_cast<void**>(&counter)), S_OK);
    EXPECT_EQ(outer.references_, 2u);  // the interface's reference went to the outer object
    IUnknown* identity = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    counter->Release();
    outer.inner_->Release();

    ITestCounter* refused = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, &outer, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                               reinterpret_cast<void**>(&refused)),
              CLASS_E_NOAGGREGATION);
  });
}

TEST_F(Activation, GlobalInterfaceTableNeedsNoRegistration) {
  OnComThread([] {
    IGlobalInterfaceTable* table = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                               reinterpret_cast<void**>(&table)),
              S_OK);
    IGlobalInterfaceTable* again = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_ALL, IID_IGlobalInterfaceTable,
                               reinterpret_cast<void**>(&again)),
              S_OK);
    EXPECT_EQ(table, again);  // one table per process
    again->Release();
    table->Release();

    Outer outer;
    IUnknown* refused = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&refused)),
              CLASS_E_NOAGGREGATION);
  });
  std::thread([] {
    IGlobalInterfaceTable* table = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                               reinterpret_cast<void**>(&table)),
              CO_E_NOTINITIALIZED);
  }).join();
}

TEST_F(Activation, RegSvrExitCodeTellsWhatFailed) {
  EXPECT_EQ(RunProgram({QARN_REGSVR}), 1);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/x", QARN_TEST_SERVER}), 1);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/n", QARN_TEST_SERVER}), 1);  // /n needs /i
  EXPECT_EQ(RunProgram({QARN_REGSVR, QARN_TEST_SERVER, QARN_TEST_SERVER}), 1);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/s", "/nonexistent/libnothing.so"}), 3);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/s", QARN_COMPAT_LIBRARY}), 4);
  // A FIFO would hold the load forever; a device is no module either.
  const std::string fifo = (registry_.MachineHive().parent_path() / "module.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/s", fifo}), 3);
  EXPECT_EQ(RunProgram({QARN_REGSVR, "/s", "/dev/zero"}), 3);
  // Silent and in any case.
  EXPECT_EQ(RunProgram({QARN_REGSVR, "-S", "/U", QARN_TEST_SERVER}), 0);
  // The module's own failure: it cannot write a hive that was refused.
  qarn::test::TempRegistry::WriteFile(registry_.MachineHive(), "QARN-REGISTRY 1\n");
  EXPECT_EQ(RegSvr({"/s"}), 5);
}

// What qarn_create_class prints, got on a thread of this process.
std::string CreatedHere() {
  std::string results;
  OnComThread([&] { results = qarn::test::CounterActivationResults() + "\n"; });
  return results;
}

std::string Both(HRESULT hr) { return HResultText(hr) + " " + HResultText(hr) + "\n"; }

// A class that no test registers, created on a thread of this process.
HRESULT CreateUnregistered() {
  HRESULT hr = S_OK;
  OnComThread([&] {
    IUnknown* object = nullptr;
    hr = CoCreateInstance(IID_ITestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&object));
  });
  return hr;
}

const char kGarbage[] = "no registry file\n";

// What becomes of a registry folder after the test counter was registered
// machine-wide there, and what activation then gives.
struct AfterRegistration {
  const char* name;
  void (*make)(const std::filesystem::path& folder);
  HRESULT expected;
  bool modeBinds;  // refused only to a user whom modes bind
};

const AfterRegistration kAfterRegistration[] = {
    {"Garbage", [](const std::filesystem::path& folder) { TempRegistry::WriteFile(folder / "machine.hive", kGarbage); },
     REGDB_E_READREGDB, false},
    {"Fifo",
     [](const std::filesystem::path& folder) {
       std::filesystem::remove(folder / "machine.hive");
       ASSERT_EQ(::mkfifo((folder / "machine.hive").c_str(), 0644), 0);
     },
     REGDB_E_READREGDB, false},
    {"Folder",
     [](const std::filesystem::path& folder) {
       std::filesystem::remove(folder / "machine.hive");
       std::filesystem::create_directory(folder / "machine.hive");
     },
     REGDB_E_READREGDB, false},
    {"MissingHive", [](const std::filesystem::path& folder) { std::filesystem::remove(folder / "machine.hive"); },
     REGDB_E_CLASSNOTREG, false},
    {"MissingFolder", [](const std::filesystem::path& folder) { std::filesystem::remove_all(folder); },
     REGDB_E_CLASSNOTREG, false},
    {"MissingKey", [](const std::filesystem::path&) { ASSERT_EQ(RegSvr({"/u"}), 0); }, REGDB_E_CLASSNOTREG, false},
    // Last: a machine where no user whom modes bind can run skips it.
    {"Unreadable",
     [](const std::filesystem::path& folder) { ASSERT_EQ(::chmod((folder / "machine.hive").c_str(), 0), 0); },
     REGDB_E_READREGDB, true},
};

// A hive file that is refused (no valid registry file, or one that may not
// be read) may hold the class: then the class is not "not registered", the
// registry could not be read. A missing hive or key is no such doubt. Seen
// by a new process and by this one, neither of which read the folder before.
TEST_F(Activation, AHiveThatCannotBeReadIsNotTakenForAMissingRegistration) {
  ASSERT_EQ(::chmod(registry_.Dir().c_str(), 0711), 0);
  for (const AfterRegistration& test : kAfterRegistration) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path folder = registry_.Dir() / test.name;
    std::filesystem::create_directory(folder);
    const qarn::test::ScopedEnv registry("QARN_REGISTRY_DIR", folder.c_str());
    ASSERT_EQ(RegSvr({"/s"}), 0);
    test.make(folder);
    const std::filesystem::path hive = folder / "machine.hive";
    const auto run = WithoutWaitingOn(hive, [&] {
      return test.modeBinds
                 ? qarn::test::RunProgramBound(
                       {QARN_CREATE_CLASS},
                       {{QARN_CREATE_CLASS, R_OK | X_OK}, {QARN_COMPAT_LIBRARY, R_OK}, {folder.string(), X_OK}})
                 : RunProgramCapturing({QARN_CREATE_CLASS});
    });
    if (run.exitCode == qarn::test::kCannotRunBound) {
      GTEST_SKIP() << "qarn_create_class cannot run as a user whom modes bind here: " << run.err;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Both(test.expected));
    if (!test.modeBinds || !qarn::test::RunsAsRoot()) {
      EXPECT_EQ(WithoutWaitingOn(hive, CreatedHere), Both(test.expected));
    }
  }
}

// The classes view reads the user hive first: a class registered in one hive
// is found while the other is refused, whichever that is.
TEST_F(Activation, AClassIsFoundInOneHiveWhileTheOtherCannotBeRead) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* refused;
  } cases[] = {
      {"MachineRefused", {"/s", "/n", "/i:user"}, "machine.hive"},
      {"UserRefused", {"/s"}, "user.hive"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::filesystem::path folder = registry_.Dir() / test.name;
    std::filesystem::create_directory(folder);
    const qarn::test::ScopedEnv registry("QARN_REGISTRY_DIR", folder.c_str());
    ASSERT_EQ(RegSvr(test.options), 0);
    TempRegistry::WriteFile(folder / test.refused, kGarbage);
    EXPECT_EQ(RunProgramCapturing({QARN_CREATE_CLASS}).out, Both(S_OK));
    EXPECT_EQ(CreatedHere(), Both(S_OK));
  }
}

// A process that read the hive before it was refused keeps its content: a
// class in it is still created, and only one that is not in it may be in
// the file it cannot read. Once the file reads again, that doubt is gone.
TEST_F(Activation, AProcessKeepsTheContentItReadBeforeTheHiveWasRefused) {
  ASSERT_EQ(RegSvr({"/s"}), 0);
  ASSERT_EQ(CreatedHere(), Both(S_OK));
  const std::string good = TempRegistry::ReadFile(registry_.MachineHive());
  TempRegistry::WriteFile(registry_.MachineHive(), kGarbage);

  EXPECT_EQ(CreatedHere(), Both(S_OK));
  EXPECT_EQ(CreateUnregistered(), REGDB_E_READREGDB);
  EXPECT_EQ(RunProgramCapturing({QARN_CREATE_CLASS}).out, Both(REGDB_E_READREGDB));

  const std::filesystem::path temp = registry_.Dir() / "good.tmp";
  TempRegistry::WriteFile(temp, good);
  std::filesystem::rename(temp, registry_.MachineHive());
  EXPECT_EQ(CreateUnregistered(), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CreatedHere(), Both(S_OK));
}

}  // namespace
