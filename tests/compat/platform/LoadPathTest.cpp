// What the platform loads by path (a class's module, a type library, the
// module qarn-regsvr registers) is opened without waiting: a FIFO, a device
// or a link to a FIFO is refused at once. A module is loaded by its real
// path, keeps it as its name and finds the libraries beside it; a load in
// progress holds up no other creation.

#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/base/HResults.h"
#include "compat/platform/LoaderTestModules.h"
#include "compat/platform/RegistryTestHelpers.h"
#include "compat/platform/RunProgram.h"
#include "compat/platform/TempRegistry.h"
#include "compat/platform/TestServer.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "support/Eventually.h"
#include "support/FifoGuard.h"
#include "util/fd/UniqueFd.h"

namespace {

using qarn::test::SetString;
using qarn::test::WithoutWaitingOn;
using ::testing::HasSubstr;

constexpr GUID kLibraryId = {0x6A1D3E24, 0x51B4, 0x4C0B, {0x9A, 0x7E, 0x21, 0x5D, 0x0C, 0x43, 0x8E, 0x11}};

std::string ServerKey(const CLSID& clsid) { return "CLSID\\" + qarn::compat::FormatGuid(clsid) + "\\InprocServer32"; }

// Runs call on the calling thread with COM started in the multithreaded apartment.
template <class Call>
auto WithCom(Call call) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  const auto result = call();
  CoUninitialize();
  return result;
}

HRESULT CreateCounter(const CLSID& clsid, ITestCounter** counter) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, reinterpret_cast<void**>(counter));
}

HRESULT CreateAndRelease(const CLSID& clsid) {
  ITestCounter* counter = nullptr;
  const HRESULT hr = CreateCounter(clsid, &counter);
  if (counter != nullptr) {
    counter->Release();
  }
  return hr;
}

// A path that names no regular file, and the FIFO whose other end lets a
// call that waits on it go on.
struct NonRegular {
  const char* what;
  std::string path;
  std::filesystem::path fifo;
};

class LoadPaths : public ::testing::Test {
 protected:
  // A FIFO nobody writes to, a device, and a link to the FIFO.
  std::vector<NonRegular> NonRegularPaths() const {
    const std::filesystem::path fifo = registry_.Dir() / "pipe.so";
    const std::filesystem::path link = registry_.Dir() / "link-to-pipe.so";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, link);
    return {{"FIFO", fifo.string(), fifo}, {"device", "/dev/zero", fifo}, {"link to a FIFO", link.string(), fifo}};
  }

  qarn::test::TempRegistry registry_;
};

using ModuleFiles = LoadPaths;

TEST_F(ModuleFiles, NonRegularModuleIsRefusedAtOnce) {
  for (const NonRegular& test : NonRegularPaths()) {
    SCOPED_TRACE(test.what);
    ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_TestCounter).c_str(), nullptr, test.path), ERROR_SUCCESS);
    const auto refused = WithoutWaitingOn(test.fifo, [] {
      return WithCom([] {
        IClassFactory* factory = nullptr;
        const HRESULT object = CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                                reinterpret_cast<void**>(&factory));
        return std::pair(object, CreateAndRelease(CLSID_TestCounter));
      });
    });
    EXPECT_EQ(refused.first, CO_E_DLLNOTFOUND);
    EXPECT_EQ(refused.second, CO_E_DLLNOTFOUND);
  }
}

// The registration came from the module itself; what is at its path when a
// class is created is what counts.
TEST_F(ModuleFiles, RegisteredModuleReplacedByAFifoIsRefusedAtOnce) {
  const std::filesystem::path module = registry_.Dir() / "server.so";
  std::filesystem::copy_file(QARN_TEST_SERVER, module);
  ASSERT_EQ(qarn::test::RunProgram({QARN_REGSVR, "/s", module.string()}), 0);
  ASSERT_EQ(qarn::test::GetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_TestCounter).c_str(), nullptr).text,
            module.string());
  std::filesystem::remove(module);
  ASSERT_EQ(::mkfifo(module.c_str(), 0600), 0);
  EXPECT_EQ(WithoutWaitingOn(module, [] { return WithCom([] { return CreateAndRelease(CLSID_TestCounter); }); }),
            CO_E_DLLNOTFOUND);
}

// A name without '/' is no path here: a module loaded with that name as
// its soname is taken, as the loader takes it (the platform library, which
// serves no class). BareNameTest.cpp has the search.
TEST_F(ModuleFiles, SonameOfALoadedModuleIsThatModule) {
  const std::string name = QARN_COMPAT_SONAME;
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_TestCounter).c_str(), nullptr, name), ERROR_SUCCESS);
  EXPECT_EQ(WithCom([] { return CreateAndRelease(CLSID_TestCounter); }), CO_E_ERRORINDLL) << name;
}

// Registered by a link in a folder without its helper library: only loading
// by the real path gives the module its own folder as $ORIGIN, and the
// loader then keeps that path as the module's name, which is what a module
// registers itself under.
TEST_F(ModuleFiles, ModuleIsLoadedByItsRealPathAndFindsItsLibrariesThere) {
  const std::filesystem::path real = registry_.Dir() / "real";
  const std::filesystem::path links = registry_.Dir() / "links";
  std::filesystem::create_directories(real);
  std::filesystem::create_directories(links);
  const std::filesystem::path server = real / std::filesystem::path(QARN_ORIGIN_SERVER).filename();
  std::filesystem::copy_file(QARN_ORIGIN_SERVER, server);
  std::filesystem::copy_file(QARN_ORIGIN_HELPER, real / std::filesystem::path(QARN_ORIGIN_HELPER).filename());
  std::filesystem::create_symlink(server, links / "server.so");
  ASSERT_EQ(
      SetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_OriginCounter).c_str(), nullptr, (links / "server.so").string()),
      ERROR_SUCCESS);

  const auto created = WithCom([] {
    ITestCounter* counter = nullptr;
    const HRESULT hr = CreateCounter(CLSID_OriginCounter, &counter);
    LONG total = 0;
    std::string name;
    if (counter != nullptr) {
      EXPECT_EQ(counter->Get(&total), S_OK);
      // The object's vtable lies in the module.
      Dl_info info{};
      if (::dladdr(*reinterpret_cast<void**>(counter), &info) != 0 && info.dli_fname != nullptr) {
        name = info.dli_fname;
      }
      counter->Release();
    }
    return std::tuple(hr, total, name);
  });
  ASSERT_EQ(std::get<0>(created), S_OK);
  EXPECT_EQ(std::get<1>(created), kOriginHelperValue);
  EXPECT_EQ(std::get<2>(created), std::filesystem::canonical(server).string());
}

// The gated module's loading waits until the test opens the gate; the
// descriptors are closed after the gate is opened, whatever happened.
class LoadGate {
 public:
  LoadGate() {
    int tell[2] = {-1, -1};
    int wait[2] = {-1, -1};
    EXPECT_EQ(::pipe2(tell, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(wait, O_CLOEXEC), 0);
    tellRead_.Reset(tell[0]);
    tellWrite_.Reset(tell[1]);
    waitRead_.Reset(wait[0]);
    waitWrite_.Reset(wait[1]);
    ::setenv(kLoadGateVariable, (std::to_string(tell[1]) + "," + std::to_string(wait[0])).c_str(), 1);
  }
  LoadGate(const LoadGate&) = delete;
  LoadGate& operator=(const LoadGate&) = delete;
  ~LoadGate() {
    Open();
    ::unsetenv(kLoadGateVariable);
  }

  // Whether a load reached the gate; gives up after a minute, so that a
  // load that never comes fails the test instead of hanging it.
  bool Reached() {
    pollfd ready{tellRead_.Fd(), POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 60'000) == 1 && ::read(tellRead_.Fd(), &byte, 1) == 1;
  }

  void Open() {
    const char byte = 1;
    if (!opened_) {
      opened_ = ::write(waitWrite_.Fd(), &byte, 1) == 1;
    }
  }

 private:
  qarn::util::UniqueFd tellRead_, tellWrite_, waitRead_, waitWrite_;
  bool opened_ = false;
};

TEST_F(ModuleFiles, CreationGoesOnWhileAnotherModuleLoads) {
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_TestCounter).c_str(), nullptr, QARN_TEST_SERVER),
            ERROR_SUCCESS);
  // A copy of its own, so that each run loads a module not loaded before.
  const std::filesystem::path gated = registry_.Dir() / "gated.so";
  std::filesystem::copy_file(QARN_GATED_SERVER, gated);
  ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, ServerKey(CLSID_GatedClass).c_str(), nullptr, gated.string()), ERROR_SUCCESS);
  // The counter's module is loaded before the other load starts.
  ASSERT_EQ(WithCom([] { return CreateAndRelease(CLSID_TestCounter); }), S_OK);

  // Declared in this order so that, however the test ends, the gate opens
  // and the other thread is let go before the threads are waited for.
  std::future<HRESULT> other;
  std::future<HRESULT> loading;
  std::promise<void> go;
  LoadGate gate;
  // Its thread is running before the load starts and only creates the object then.
  other = std::async(std::launch::async, [started = go.get_future()] {
    return WithCom([&] {
      started.wait();
      return CreateAndRelease(CLSID_TestCounter);
    });
  });
  loading = std::async(std::launch::async, [] {
    return WithCom([] {
      IUnknown* object = nullptr;
      return CoCreateInstance(CLSID_GatedClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&object));
    });
  });
  ASSERT_TRUE(gate.Reached());
  go.set_value();
  if (other.wait_for(qarn::test::kPatience) != std::future_status::ready) {
    ADD_FAILURE() << "a creation waits for another module's load";
  }
  gate.Open();
  EXPECT_EQ(other.get(), S_OK);
  EXPECT_EQ(loading.get(), CLASS_E_CLASSNOTAVAILABLE);
}

using TypeLibFiles = LoadPaths;

TEST_F(TypeLibFiles, NonRegularLibraryIsRefusedAtOnce) {
  for (const NonRegular& test : NonRegularPaths()) {
    SCOPED_TRACE(test.what);
    const std::u16string path = qarn::compat::Utf8ToUtf16(test.path);
    EXPECT_EQ(WithoutWaitingOn(test.fifo,
                               [&] {
                                 ITypeLib* library = nullptr;
                                 return LoadTypeLib(path.c_str(), &library);
                               }),
              TYPE_E_CANTLOADLIBRARY);
  }
}

TEST_F(TypeLibFiles, RegisteredLibraryThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string key = "TypeLib\\" + qarn::compat::FormatGuid(kLibraryId) + "\\1.0\\0\\win64";
  for (const NonRegular& test : NonRegularPaths()) {
    SCOPED_TRACE(test.what);
    ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, test.path), ERROR_SUCCESS);
    EXPECT_EQ(WithoutWaitingOn(test.fifo,
                               [] {
                                 ITypeLib* library = nullptr;
                                 return LoadRegTypeLib(kLibraryId, 1, 0, 0, &library);
                               }),
              TYPE_E_CANTLOADLIBRARY);
  }
}

using RegSvrFiles = LoadPaths;

TEST_F(RegSvrFiles, NonRegularModuleEndsTheRunAtOnce) {
  for (const NonRegular& test : NonRegularPaths()) {
    SCOPED_TRACE(test.what);
    const auto run = WithoutWaitingOn(test.fifo, [&] {
      return qarn::test::RunProgramCapturing({QARN_REGSVR, "/s", test.path});
    });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("\"" + test.path + "\" failed to load.\nIt is not a regular file.\n"));
  }
}

}  // namespace
