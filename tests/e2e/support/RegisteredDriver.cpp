/*
 * Gives the end-to-end tests a driver object made as a client would make one. COM is started on
 * the calling thread, and the driver module is loaded and registered at most once per program into
 * a temporary registry. Each DriverTest starts its own emulated mainframe before creating the
 * driver through its ProgID. Open and OpenSimulated initialise that driver against the mainframe's
 * resource string, and Requests counts what the card received since Open cleared the log. The
 * destructor releases the driver first, then checks the mainframe's violation list.
 */
#include "support/RegisteredDriver.h"

#include <dlfcn.h>

#include <memory>

#include "compat/activation/Activation.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/base/Apartment.h"
#include "compat/platform/TempRegistry.h"

namespace qarn::test {
namespace {

// The registry folder lives as long as the test program.
void RegisterOnce() {
  // A function-local static set by a lambda runs its initialiser once, even when several threads
  // call RegisterOnce together, as ThreadsTest's eight threads do. The TempRegistry it returns is
  // destroyed only at program exit.
  static const std::unique_ptr<TempRegistry> registry = [] {
    auto made = std::make_unique<TempRegistry>();
    // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at a later
    // call. The handle is not closed, so the module stays loaded.
    void* module = ::dlopen(QARN_DRIVER_MODULE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module, nullptr) << ::dlerror();
    if (module != nullptr) {
      // Failures are recorded as test failures, but the registry is still returned, so later tests
      // report their own errors.
      const auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
      EXPECT_NE(registerServer, nullptr);
      if (registerServer != nullptr) {
        EXPECT_EQ(registerServer(), S_OK);
      }
    }
    return made;
  }();
}

}  // namespace

void EnsureDriverRegistered() {
  // Every thread that uses the driver calls this. A repeat on a thread already in the
  // multithreaded apartment returns S_FALSE, which SUCCEEDED accepts.
  const HRESULT started = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  EXPECT_TRUE(SUCCEEDED(started)) << std::hex << started;
  RegisterOnce();
}

compat::ComPtr<IIviDriver> CreateDriver() {
  EnsureDriverRegistered();
  CLSID clsid{};
  // Going through the ProgID checks the registration itself, not only the class.
  EXPECT_EQ(CLSIDFromProgID(u"QARNFgen.QARNFgen", &clsid), S_OK);
  compat::ComPtr<IIviDriver> driver;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDriver,
                             reinterpret_cast<void**>(driver.ReleaseAndGetAddressOf())),
            S_OK);
  return driver;
}

// The mainframe is listening before the driver exists, so Resource() already names a live host.
DriverTest::DriverTest(emu::MainframeOptions options) : mainframe_(std::move(options)) {
  mainframe_.Start();
  driver_ = CreateDriver();
}

DriverTest::~DriverTest() {
  driver_.Reset();
  EXPECT_THAT(mainframe_.Violations(), ::testing::IsEmpty());
}

HRESULT DriverTest::Open(const std::string& firstOptions, const std::string& moreSetup) {
  const compat::Bstr resource = compat::Bstr::FromUtf8(Resource());
  // With both arguments empty the string is "DriverSetup = Slots=(2)". Passing moreSetup ",
  // Trace=true" gives "DriverSetup = Slots=(2), Trace=true".
  const compat::Bstr options = compat::Bstr::FromUtf8(firstOptions + "DriverSetup = Slots=(2)" + moreSetup);
  const HRESULT hr = driver_->Initialize(resource.Get(), VARIANT_FALSE, VARIANT_FALSE, options.Get());
  // Clearing after Initialize leaves Requests counting only what the test itself causes.
  mainframe_.ClearLog();
  return hr;
}

HRESULT DriverTest::OpenSimulated() {
  const compat::Bstr resource = compat::Bstr::FromUtf8(Resource());
  const compat::Bstr options(u"Simulate=true, DriverSetup = Slots=(2=mq5400_7108)");
  const HRESULT hr = driver_->Initialize(resource.Get(), VARIANT_FALSE, VARIANT_FALSE, options.Get());
  if (FAILED(hr)) {
    compat::ComPtr<IErrorInfo> info;
    compat::Bstr text;
    // On failure the driver's error description is added to the test output, so the reason shows
    // beside the HRESULT.
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info) {
      info->GetDescription(text.ReleaseAndGetAddressOf());
      ADD_FAILURE() << text.ToUtf8();
    }
  }
  return hr;
}

std::size_t DriverTest::Requests(std::uint32_t functionId) const {
  std::size_t count = 0;
  // FunctionIds keeps repeats, so three requests of one id count as 3.
  for (const std::uint32_t id : mainframe_.FunctionIds()) {
    count += id == functionId ? 1 : 0;
  }
  return count;
}

}  // namespace qarn::test
