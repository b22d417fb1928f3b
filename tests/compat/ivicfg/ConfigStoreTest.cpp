// The configuration store through its COM objects: the built-in class, the
// two locations, reading a file, sessions, modules, collections and data
// components, and the error information of every failure.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "compat/Com.h"
#include "compat/ivicfg/IviConfigServer.h"
#include "compat/platform/TempRegistry.h"
#include "support/FifoGuard.h"
#include "support/ScopedEnv.h"

namespace qarn::test {

using namespace compat;
namespace {

// Calls a getter that fills a BSTR out pointer, expects S_OK and returns the text as UTF-8.
// ReleaseAndGetAddressOf frees any string the Bstr held before.
template <class Get>
std::string ReadText(Get get) {
  Bstr text;
  EXPECT_EQ(get(text.ReleaseAndGetAddressOf()), S_OK);
  return text.ToUtf8();
}

// Takes the thread's error information.
std::string ErrorDescription() {
  // GetErrorInfo also clears the thread's error information, so a second call in a row gives
  // "(none)". The tests rely on this when they check that a failing call set new information.
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK) return "(none)";
  Bstr text;
  info->GetDescription(text.ReleaseAndGetAddressOf());
  return text.ToUtf8();
}

// Builds a VT_I4 VARIANT. It holds no resource, so callers need not clear it.
VARIANT Index(LONG i) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = i;
  return v;
}

// An item index that names the item.
ComVariant NameIndex(const char16_t* name) { return ComVariant(std::u16string_view(name)); }

// Each test starts COM in the multithreaded apartment and creates the store from its class. It
// runs the object with OleRun and keeps it as IIviConfigStore. Store files the tests write go into
// the temporary registry's folder.
class ConfigStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CoCreateInstance(CLSID_IviConfigStore, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(OleRun(unknown.Get()), S_OK);
    ASSERT_EQ(unknown.As(&store_), S_OK);
    folder_ = registry_.Dir();
  }
  void TearDown() override {
    // Drops the store before CoUninitialize, so the last reference is released while COM is still
    // started on this thread.
    store_.Reset();
    CoUninitialize();
  }

  std::string WriteStore(const std::string& name, const std::string& text) {
    const std::filesystem::path file = folder_ / name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned and loaded.
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  HRESULT Load(const std::string& location) { return store_->Deserialize(Bstr::FromUtf8(location).Get()); }

  void LoadSample() { ASSERT_EQ(Load(QARN_SAMPLE_STORE), S_OK) << ErrorDescription(); }

  // Uses EXPECT_EQ because gtest's ASSERT macros only work in functions that return void. On
  // failure it returns whatever the call left in the pointer.
  ComPtr<IIviDriverSession> Session(const char* name) {
    ComPtr<IIviDriverSession> session;
    EXPECT_EQ(store_->GetDriverSession(Bstr::FromUtf8(name).Get(), session.ReleaseAndGetAddressOf()), S_OK)
        << ErrorDescription();
    return session;
  }

  test::TempRegistry registry_;
  // Both variables are unset for each test, so the two locations start out empty, as the location
  // tests expect.
  ScopedEnv noStore_{"IVI_CONFIG_STORE", nullptr};
  ScopedEnv noRoot_{"IVI_STANDARD_ROOT_DIR", nullptr};
  std::filesystem::path folder_;
  ComPtr<IIviConfigStore> store_;
};

// The process default location is the value of IVI_CONFIG_STORE, or empty when that variable is
// not set.
TEST_F(ConfigStore, ProcessDefaultLocationIsTheFileTheEnvironmentNames) {
  EXPECT_EQ(ReadText([&](BSTR* b) { return store_->get_ProcessDefaultLocation(b); }), "");
  const ScopedEnv named("IVI_CONFIG_STORE", "/data/store.cfg");
  EXPECT_EQ(ReadText([&](BSTR* b) { return store_->get_ProcessDefaultLocation(b); }), "/data/store.cfg");
}

// With no root the master location is empty. Otherwise it is the root followed by
// /Data/IviConfigurationStore.cfg. The root comes from the registry value IviStandardRootDir, and
// IVI_STANDARD_ROOT_DIR overrides it.
TEST_F(ConfigStore, MasterLocationFollowsTheRootFromEnvironmentThenRegistry) {
  EXPECT_EQ(ReadText([&](BSTR* b) { return store_->get_MasterLocation(b); }), "");

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char root[] = "/opt/ivi";
  // sizeof root counts the terminating NUL, which REG_SZ data includes.
  ASSERT_EQ(RegSetValueExA(key, "IviStandardRootDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(root), sizeof root),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText([&](BSTR* b) { return store_->get_MasterLocation(b); }),
            "/opt/ivi/Data/IviConfigurationStore.cfg");

  const ScopedEnv fromEnvironment("IVI_STANDARD_ROOT_DIR", "/srv/ivi");
  EXPECT_EQ(ReadText([&](BSTR* b) { return store_->get_MasterLocation(b); }),
            "/srv/ivi/Data/IviConfigurationStore.cfg");
}

TEST_F(ConfigStore, FilesThatCannotBeUsedFailWithADescription) {
  EXPECT_EQ(Load(""), IVICONFIG_E_CANNOT_READ);
  EXPECT_NE(ErrorDescription().find("no store file"), std::string::npos);

  const std::string missing = (folder_ / "missing.cfg").string();
  EXPECT_EQ(Load(missing), IVICONFIG_E_CANNOT_READ);
  EXPECT_NE(ErrorDescription().find(missing), std::string::npos);

  EXPECT_EQ(Load(WriteStore("bad.cfg", "qarn-ivi-config 1\nsession \"a\"\nsimulate maybe\nend\n")),
            IVICONFIG_E_BAD_FORMAT);
  EXPECT_NE(ErrorDescription().find("line 3"), std::string::npos);
}

// A FIFO would hold every Initialize until someone wrote to it, and a
// device is no store: both fail at once like a file that cannot be read.
TEST_F(ConfigStore, FifoOrDeviceIsRefusedWithoutWaiting) {
  const std::filesystem::path fifo = folder_ / "pipe.cfg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
    // The body starts COM itself and reads the error information before ending COM. It returns
    // both so the checks can run outside it.
    const auto refused = test::WithoutWaitingOn(fifo, [&] {
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
      const HRESULT hr = Load(path);
      const std::string description = ErrorDescription();
      CoUninitialize();
      return std::pair(hr, description);
    });
    EXPECT_EQ(refused.first, IVICONFIG_E_CANNOT_READ) << path;
    EXPECT_NE(refused.second.find("'" + path + "' cannot be read"), std::string::npos) << refused.second;
  }
}

// A failed Deserialize leaves the sessions of the earlier load in place.
TEST_F(ConfigStore, RefusedFileKeepsTheStoreAsItWas) {
  LoadSample();
  EXPECT_EQ(Load(WriteStore("bad.cfg", "not a store\n")), IVICONFIG_E_BAD_FORMAT);
  EXPECT_TRUE(Session("BenchFgen"));
}

// A session is found by its logical name or by its own name. Matching respects case, so
// "benchfgen" is not found. The out pointer is left null, and the description quotes the name
// asked for.
TEST_F(ConfigStore, SessionsAreFoundByLogicalOrSessionName) {
  LoadSample();
  EXPECT_EQ(ReadText([&](BSTR* b) { return Session("BenchFgen")->get_Name(b); }), "QarnFgen Bench Session");
  EXPECT_EQ(ReadText([&](BSTR* b) { return Session("QarnFgen Bench Session")->get_Name(b); }),
            "QarnFgen Bench Session");

  ComPtr<IIviDriverSession> none;
  EXPECT_EQ(store_->GetDriverSession(Bstr::FromUtf8("benchfgen").Get(), none.ReleaseAndGetAddressOf()),
            IVICONFIG_E_NOT_FOUND);
  EXPECT_FALSE(none);
  EXPECT_NE(ErrorDescription().find("'benchfgen'"), std::string::npos);
}

TEST_F(ConfigStore, SessionGivesAssetFlagsSetupAndModule) {
  LoadSample();
  const ComPtr<IIviDriverSession> session = Session("BenchFgen");
  ComPtr<IIviHardwareAsset> asset;
  ASSERT_EQ(session->get_HardwareAsset(asset.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_TRUE(asset);
  EXPECT_EQ(ReadText([&](BSTR* b) { return asset->get_IOResourceDescriptor(b); }), "TCPIP::127.0.113.2::INSTR");
  // Both flags start at the opposite of the expected value, so the checks prove the getters wrote
  // them.
  VARIANT_BOOL simulate = VARIANT_FALSE;
  VARIANT_BOOL queryStatus = VARIANT_TRUE;
  ASSERT_EQ(session->get_Simulate(&simulate), S_OK);
  ASSERT_EQ(session->get_QueryInstrStatus(&queryStatus), S_OK);
  EXPECT_EQ(simulate, VARIANT_TRUE);
  EXPECT_EQ(queryStatus, VARIANT_FALSE);
  EXPECT_EQ(ReadText([&](BSTR* b) { return session->get_DriverSetup(b); }), "Slots=(2=mq5400_7108)");
  ComPtr<IIviSoftwareModule> module;
  ASSERT_EQ(session->get_SoftwareModule(module.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(ReadText([&](BSTR* b) { return module->get_Name(b); }), "QarnFgen");
}

// A session with no hardware asset or software module gives S_OK with a null object. A module that
// is named but absent from the store gives IVICONFIG_E_NOT_FOUND, and the description quotes it.
TEST_F(ConfigStore, MissingAssetOrModuleIsNoObjectButAMissingNamedModuleFails) {
  ASSERT_EQ(Load(WriteStore("s.cfg",
                            "qarn-ivi-config 1\nsession \"bare\"\nend\n"
                            "session \"lost\"\nsoftware-module \"Gone\"\nend\n")),
            S_OK);
  ComPtr<IIviHardwareAsset> asset;
  EXPECT_EQ(Session("bare")->get_HardwareAsset(asset.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(asset);
  ComPtr<IIviSoftwareModule> module;
  EXPECT_EQ(Session("bare")->get_SoftwareModule(module.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_FALSE(module);
  EXPECT_EQ(Session("lost")->get_SoftwareModule(module.ReleaseAndGetAddressOf()), IVICONFIG_E_NOT_FOUND);
  EXPECT_NE(ErrorDescription().find("'Gone'"), std::string::npos);
}

// Items are counted from 1. Index 0, index count + 1 (here 3) and -1 give DISP_E_BADINDEX with
// "number N" in the description. Lookup by name respects case.
TEST_F(ConfigStore, CollectionsAreOneBasedAndTakeNames) {
  LoadSample();
  ComPtr<IIviVirtualNameCollection> names;
  ASSERT_EQ(Session("BenchFgen")->get_VirtualNames(names.ReleaseAndGetAddressOf()), S_OK);
  LONG count = 0;
  ASSERT_EQ(names->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);

  ComPtr<IIviVirtualName> out;
  ASSERT_EQ(names->get_Item(Index(1), out.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(ReadText([&](BSTR* b) { return out->get_Name(b); }), "Out");
  EXPECT_EQ(ReadText([&](BSTR* b) { return out->get_MapTo(b); }), "CH");
  ComPtr<IIviVirtualRangeCollection> ranges;
  ASSERT_EQ(out->get_VirtualRanges(ranges.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IIviVirtualRange> range;
  ASSERT_EQ(ranges->get_Item(Index(1), range.ReleaseAndGetAddressOf()), S_OK);
  LONG min = 0, max = 0, start = 0;
  EXPECT_EQ(range->get_Min(&min), S_OK);
  EXPECT_EQ(range->get_Max(&max), S_OK);
  EXPECT_EQ(range->get_StartingPhysicalIndex(&start), S_OK);
  EXPECT_EQ((std::array<LONG, 3>{min, max, start}), (std::array<LONG, 3>{1, 8, 1}));

  ComPtr<IIviVirtualName> marker;
  ASSERT_EQ(names->get_Item(NameIndex(u"Marker").Get(), marker.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(ReadText([&](BSTR* b) { return marker->get_MapTo(b); }), "CH1");

  for (const LONG bad : {0, 3, -1}) {
    EXPECT_EQ(names->get_Item(Index(bad), out.ReleaseAndGetAddressOf()), DISP_E_BADINDEX) << bad;
    EXPECT_NE(ErrorDescription().find("number " + std::to_string(bad)), std::string::npos);
  }
  EXPECT_EQ(names->get_Item(NameIndex(u"marker").Get(), out.ReleaseAndGetAddressOf()), IVICONFIG_E_NOT_FOUND);
  EXPECT_EQ(ErrorDescription(), "IVI configuration store: there is no virtual name named 'marker'.");
}

// Each data component answers QueryInterface only for its own kind. The settings structure gives a
// nested collection of five components, one of each type, in file order.
TEST_F(ConfigStore, DataComponentsAnswerForTheirOwnKindOnly) {
  LoadSample();
  ComPtr<IIviDataComponentCollection> components;
  ASSERT_EQ(Session("BenchFgen")->get_DataComponents(components.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IIviDataComponent> settings;
  ASSERT_EQ(components->get_Item(NameIndex(u"Configurable Initial Settings").Get(), settings.ReleaseAndGetAddressOf()),
            S_OK);
  ComPtr<IIviString> notString;
  EXPECT_EQ(settings.As(&notString), E_NOINTERFACE);
  ComPtr<IIviStructure> structure;
  ASSERT_EQ(settings.As(&structure), S_OK);
  // Reuses components for the nested collection; ReleaseAndGetAddressOf releases the outer one
  // first.
  ASSERT_EQ(structure->get_DataComponents(components.ReleaseAndGetAddressOf()), S_OK);

  struct Expected {
    const char* name;
    const char* type;
  };
  const Expected expected[] = {{" Model ", "String"},
                               {"Settling Time", "Integer"},
                               {"Default Amplitude", "Real"},
                               {"Verbose", "Boolean"},
                               {"Nested", "Structure"}};
  LONG count = 0;
  ASSERT_EQ(components->get_Count(&count), S_OK);
  ASSERT_EQ(count, 5);
  std::vector<ComPtr<IIviDataComponent>> items(5);
  for (LONG i = 1; i <= count; ++i) {
    ASSERT_EQ(components->get_Item(Index(i), items[i - 1].ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(ReadText([&](BSTR* b) { return items[i - 1]->get_Name(b); }), expected[i - 1].name);
    EXPECT_EQ(ReadText([&](BSTR* b) { return items[i - 1]->get_Type(b); }), expected[i - 1].type);
  }
  ComPtr<IIviString> model;
  ASSERT_EQ(items[0].As(&model), S_OK);
  EXPECT_EQ(ReadText([&](BSTR* b) { return model->get_Value(b); }), "mq5400-7108");
  ComPtr<IIviInteger> integer;
  ASSERT_EQ(items[1].As(&integer), S_OK);
  LONG settling = 0;
  EXPECT_EQ(integer->get_Value(&settling), S_OK);
  EXPECT_EQ(settling, 5);
  ComPtr<IIviReal> real;
  ASSERT_EQ(items[2].As(&real), S_OK);
  DOUBLE amplitude = 0;
  EXPECT_EQ(real->get_Value(&amplitude), S_OK);
  EXPECT_EQ(amplitude, 0.5);
  ComPtr<IIviBoolean> boolean;
  EXPECT_EQ(items[1].As(&boolean), E_NOINTERFACE);
  ASSERT_EQ(items[3].As(&boolean), S_OK);
  // Starts at VARIANT_TRUE so the check proves the getter wrote VARIANT_FALSE.
  VARIANT_BOOL verbose = VARIANT_TRUE;
  EXPECT_EQ(boolean->get_Value(&verbose), S_OK);
  EXPECT_EQ(verbose, VARIANT_FALSE);
}

// Modules are looked up by name in the store's collection. A qualified name has a name and a
// value, here "Channel!!CH1" and "CH1".
TEST_F(ConfigStore, ModulesAndQualifiedNames) {
  LoadSample();
  ComPtr<IIviSoftwareModuleCollection> modules;
  ASSERT_EQ(store_->get_SoftwareModules(modules.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IIviSoftwareModule> module;
  EXPECT_EQ(modules->get_Item(NameIndex(u"Nope").Get(), module.ReleaseAndGetAddressOf()), IVICONFIG_E_NOT_FOUND);
  ASSERT_EQ(modules->get_Item(NameIndex(u"QarnFgen").Get(), module.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IIviQualifiedNameCollection> names;
  ASSERT_EQ(module->get_QualifiedNames(names.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IIviQualifiedName> name;
  ASSERT_EQ(names->get_Item(Index(1), name.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(ReadText([&](BSTR* b) { return name->get_Name(b); }), "Channel!!CH1");
  EXPECT_EQ(ReadText([&](BSTR* b) { return name->get_Value(b); }), "CH1");
}

// The session keeps its own data. It still answers after the store loads a file with no sessions
// and after the store itself is released.
TEST_F(ConfigStore, ObjectsOutliveTheStoreAndAReload) {
  LoadSample();
  const ComPtr<IIviDriverSession> session = Session("BenchFgen");
  ASSERT_EQ(Load(WriteStore("other.cfg", "qarn-ivi-config 1\n")), S_OK);
  store_.Reset();
  EXPECT_EQ(ReadText([&](BSTR* b) { return session->get_DriverSetup(b); }), "Slots=(2=mq5400_7108)");
}

// A null result pointer gives E_POINTER and also sets error information, for the store and for a
// session alike.
TEST_F(ConfigStore, NullResultPointersFailWithErrorInformation) {
  LoadSample();
  EXPECT_EQ(store_->get_MasterLocation(nullptr), E_POINTER);
  EXPECT_NE(ErrorDescription(), "(none)");
  EXPECT_EQ(Session("BenchFgen")->get_Cache(nullptr), E_POINTER);
  EXPECT_NE(ErrorDescription(), "(none)");
}

}  // namespace
}  // namespace qarn::test
