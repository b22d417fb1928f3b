// Session set-up from the IVI configuration store: logical names, the
// session's flags, DriverSetup and virtual names, configurable initial
// settings of the session or the module, and the store's failures.

#include <map>

#include "framework/session/SessionFixture.h"

namespace qarn::test {
namespace {

using Table = std::map<std::string, std::string>;

// Copies the driver's table into a std::map so comparisons ignore its iteration order.
Table Sorted(const framework::CDriver::TextTable& table) { return Table(table.begin(), table.end()); }

// A module whose configurable initial settings set Model and which defines one qualified name;
// tests use it as a session's module and as the module an unknown name falls back to.
constexpr char kModule[] = R"cfg(module "TestFgen"
  structure "Configurable Initial Settings"
    string "Model" "mq5400-7104"
  end
  qualified-name "Channel!!CH1" "CH1"
end
)cfg";

class StoreSession : public SessionFixture {
 protected:
  // The two false arguments are passed as they stand; the options default to an empty string.
  HRESULT Initialize(const char16_t* name, const char16_t* options = u"") {
    return Driver().CallInitialize(name, false, false, options);
  }
};

TEST_F(StoreSession, LogicalNameGivesTheSessionsSettings) {
  UseStore(std::string(kModule) + R"cfg(session "Bench Session"
  software-module "TestFgen"
  resource-descriptor "TCPIP::127.0.113.2::INSTR"
  cache false
  simulate true
  driver-setup "Model=mq5400-7104, Slots=(2=mq5400_7108)"
  virtual-name "Out" "CH" range 1 4 1
  virtual-name "Shifted" "P" range 1 2 5
  virtual-name "Empty" "E" range 3 2 1
  virtual-name "Marker" "CH1"
  structure "Configurable Initial Settings"
    string " Model " "mq5400-7104"
    integer "Settle" 12
    structure "Nested"
      string "Deep" "x"
    end
  end
end
logical-name "Bench" "Bench Session"
)cfg");
  ASSERT_EQ(Initialize(u"Bench"), S_OK) << Description();
  framework::CDriver& driver = Driver();
  EXPECT_EQ(Driver().logicalName_, "Bench");
  EXPECT_EQ(driver.GetResourceDescriptor(), "TCPIP::127.0.113.2::INSTR");
  EXPECT_FALSE(driver.IsCacheEnabled());
  EXPECT_TRUE(driver.IsSimulating());
  EXPECT_EQ(Driver().driverSetup_, "Model=mq5400-7104, Slots=(2=mq5400_7108)");
  EXPECT_EQ(driver.GetInstrumentModel(), "mq5400-7104");
  // "range a b c" makes names a..b with physical numbers from c: Out gives out1..out4 for
  // CH1..CH4, Shifted gives P5 and P6, and Empty, whose first index exceeds its last, gives none.
  // Keys are lower-case.
  EXPECT_EQ(Sorted(Driver().virtualNames_), (Table{{"out1", "CH1"},
                                                   {"out2", "CH2"},
                                                   {"out3", "CH3"},
                                                   {"out4", "CH4"},
                                                   {"shifted1", "P5"},
                                                   {"shifted2", "P6"},
                                                   {"marker", "CH1"}}));
  // Physical names are keyed in lower case; CH1 is claimed by both Out1 and Marker, and Marker,
  // the later entry, is the one kept.
  EXPECT_EQ(Sorted(Driver().physicalToVirtual_), (Table{{"ch1", "Marker"},
                                                        {"ch2", "Out2"},
                                                        {"ch3", "Out3"},
                                                        {"ch4", "Out4"},
                                                        {"p5", "Shifted1"},
                                                        {"p6", "Shifted2"}}));
  EXPECT_EQ(driver.GetPhysicalName("OUT3"), "CH3");
  EXPECT_EQ(Driver().initialSettings_.size(), 2u);  // the nested structure is not read
  int32_t settle = 0;
  double settleReal = 0;
  std::string settleText;
  // Lookup ignores letter case, and the integer setting reads as an int32_t and as a real but not
  // as a string.
  EXPECT_TRUE(driver.GetInitialSettingInt32("settle", settle));
  EXPECT_TRUE(driver.GetInitialSettingReal("Settle", settleReal));
  EXPECT_FALSE(driver.GetInitialSettingString("settle", settleText));
  EXPECT_EQ(settle, 12);
  EXPECT_EQ(settleReal, 12.0);
  EXPECT_EQ(driver.GetQualifiedName("Channel", "CH1"), "Channel!!CH1");
}

TEST_F(StoreSession, OptionStringHasTheLastWord) {
  UseStore(R"cfg(session "s"
  simulate false
  range-check false
  driver-setup "Model=mq5400-7104"
end
)cfg");
  // The option string overrides the store's simulate and DriverSetup, while the store's
  // range-check false stays because the option string does not name it.
  ASSERT_EQ(Initialize(u"s", u"Simulate=true, DriverSetup=Model=mq5400-7108"), S_OK) << Description();
  EXPECT_TRUE(Driver().IsSimulating());
  EXPECT_FALSE(Driver().IsRangeCheckEnabled());
  EXPECT_EQ(Driver().driverSetup_, "Model=mq5400-7108");
  EXPECT_EQ(Driver().GetResourceDescriptor(), "");  // a session without a hardware asset
}

TEST_F(StoreSession, UnknownNameUsesTheDriversModule) {
  UseStore(kModule);
  // A name that is neither a logical name nor a session is used as the resource descriptor, and
  // the TestFgen module still supplies the model and the qualified names.
  ASSERT_EQ(Initialize(u"TCPIP::h::INSTR", u"Simulate=true"), S_OK) << Description();
  EXPECT_EQ(Driver().GetResourceDescriptor(), "TCPIP::h::INSTR");
  EXPECT_EQ(Driver().logicalName_, "");
  EXPECT_EQ(Driver().GetInstrumentModel(), "mq5400-7104");
  EXPECT_EQ(Driver().GetQualifiedName("Channel", "CH1"), "Channel!!CH1");
}

TEST_F(StoreSession, UnknownNameWithoutTheModuleIsAnUnrecoverableFailure) {
  UseStore("module \"Other\"\nend\n");
  // Without that module the call fails before any connection is opened, as the empty hook list
  // shows.
  EXPECT_EQ(Initialize(u"TCPIP::h::INSTR", u"Simulate=true"), Hr(0x80047000));
  EXPECT_EQ(Description(),
            "QARNFgen: Unrecoverable failure.\r\n"
            "Software module could not be loaded from the IVI Configuration Store.");
  EXPECT_TRUE(Hooks({"OpenInstrumentConnection"}).empty());
}

TEST_F(StoreSession, MissingOrOtherSettingsLoadNothing) {
  UseStore(R"cfg(session "none"
end
session "other kind"
  string "Configurable Initial Settings" "not a structure"
end
)cfg");
  for (const char16_t* name : {u"none", u"other kind"}) {
    // Closing after each round lets the second name start from a fresh set-up; neither a missing
    // settings entry nor one of another kind loads settings or leaves error info.
    ASSERT_EQ(Initialize(name, u"Simulate=true"), S_OK) << Description();
    EXPECT_TRUE(Driver().initialSettings_.empty());
    EXPECT_FALSE(TakeThreadErrorInfo());
    ASSERT_EQ(Driver().CallClose(), S_OK);
  }
}

TEST_F(StoreSession, SessionsMissingModuleEndsSetUpWithTheStoresError) {
  UseStore("session \"lost\"\n  simulate true\n  software-module \"Gone\"\nend\n");
  // The store's own error code and text come back unchanged.
  EXPECT_EQ(Initialize(u"lost"), IVICONFIG_E_NOT_FOUND);
  EXPECT_EQ(Description(), "IVI configuration store: there is no software module named 'Gone'.");
  EXPECT_EQ(Driver().GetInstrumentModel(), "");  // no default model: set-up ended early
  EXPECT_TRUE(Hooks({"OpenInstrumentConnection"}).empty());
}

TEST_F(StoreSession, RangeOfTooManyNamesIsRefused) {
  // 10001 names is one too many, and the extreme range is refused as well.
  UseStore("session \"wide\"\n  virtual-name \"Out\" \"CH\" range 1 10001 1\nend\n");
  EXPECT_EQ(Initialize(u"wide", u"Simulate=true"), Hr(0x80047064));
  EXPECT_EQ(Description(), "QARNFgen: The range '1..10001' is not valid for the repeated capability 'Out'.");

  UseStore("session \"extreme\"\n  virtual-name \"Out\" \"CH\" range -2147483648 2147483647 2147483647\nend\n");
  EXPECT_EQ(Initialize(u"extreme", u"Simulate=true"), Hr(0x80047064));

  // 2147473648..2147483647 is exactly 10000 names, so it is accepted. The last, out2147483647,
  // sits 9999 steps after physical start 2147483647, giving CH2147493646, beyond the int32_t
  // range.
  UseStore("session \"edge\"\n  virtual-name \"Out\" \"CH\" range 2147473648 2147483647 2147483647\nend\n");
  ASSERT_EQ(Initialize(u"edge", u"Simulate=true"), S_OK) << Description();
  EXPECT_EQ(Driver().GetPhysicalName("out2147483647"), "CH2147493646");
}

TEST_F(StoreSession, StoreThatCannotBeReadMeansNoStore) {
  // "maybe" is no boolean, so the store cannot be read; the session name then serves as the
  // resource descriptor and no error info is left.
  UseStore("session \"s\"\n  simulate maybe\nend\n");
  ASSERT_EQ(Initialize(u"s", u"Simulate=true"), S_OK) << Description();
  EXPECT_EQ(Driver().GetResourceDescriptor(), "s");
  EXPECT_FALSE(TakeThreadErrorInfo());
}

TEST_F(StoreSession, MasterStoreIsReadWhenNoProcessStoreIsNamed) {
  std::filesystem::create_directories(Folder() / "Data");
  std::ofstream(Folder() / "Data" / "IviConfigurationStore.cfg")
      << "qarn-ivi-config 1\nsession \"m\"\n  resource-descriptor \"from master\"\n  simulate true\nend\n";
  // root_ points at the test folder and store_ is empty, so the master file
  // Data/IviConfigurationStore.cfg under that folder is read.
  root_.Set(Folder().c_str());
  store_.Set("");
  ASSERT_EQ(Initialize(u"m"), S_OK) << Description();
  EXPECT_EQ(Driver().GetResourceDescriptor(), "from master");
}

}  // namespace
}  // namespace qarn::test

namespace qarn::test {
namespace {

// Store objects of the test's own, living as long as the test: a component
// whose type text may name a kind it does not offer.
template <class Interface>
class Unowned : public Interface {
 public:
  // Reference counting does nothing and returns 1, so a release never deletes these stack objects;
  // each must outlive every use in the test.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

class FakeString final : public Unowned<IIviString> {
 public:
  FakeString(const char* name, const char* type) : name_(name), type_(type) {}
  // Answers only IUnknown, IIviDataComponent and IIviString; any other query gets a null pointer
  // and E_NOINTERFACE, whatever kind the type text names.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    const bool offered = iid == IID_IUnknown || iid == IID_IIviDataComponent || iid == IID_IIviString;
    *ppv = offered ? this : nullptr;
    return offered ? S_OK : E_NOINTERFACE;
  }
  HRESULT get_Name(BSTR* name) override { return compat::Bstr::FromUtf8(name_).CopyTo(name); }
  HRESULT get_Type(BSTR* type) override { return compat::Bstr::FromUtf8(type_).CopyTo(type); }
  // Every fake string has the same value, whatever its name.
  HRESULT get_Value(BSTR* value) override { return compat::Bstr::FromUtf8("mq5400-7104").CopyTo(value); }

 private:
  const char* name_;
  const char* type_;
};

class FakeComponents final : public Unowned<IIviDataComponentCollection> {
 public:
  explicit FakeComponents(std::vector<IIviDataComponent*> items) : items_(std::move(items)) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT get_Count(LONG* count) override {
    *count = static_cast<LONG>(items_.size());
    return S_OK;
  }
  HRESULT get_Item(VARIANT index, IIviDataComponent** item) override {
    *item = items_.at(static_cast<std::size_t>(index.lVal - 1));
    return S_OK;
  }

 private:
  std::vector<IIviDataComponent*> items_;
};

class FakeStructure final : public Unowned<IIviStructure> {
 public:
  explicit FakeStructure(FakeComponents& components) : components_(components) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  HRESULT get_Name(BSTR* name) override { return compat::Bstr::FromUtf8("Configurable Initial Settings").CopyTo(name); }
  HRESULT get_Type(BSTR* type) override { return compat::Bstr::FromUtf8("Structure").CopyTo(type); }
  HRESULT get_DataComponents(IIviDataComponentCollection** components) override {
    *components = &components_;
    return S_OK;
  }

 private:
  FakeComponents& components_;
};

TEST_F(StoreSession, ItemWithoutTheKindItsTypeNamesEndsTheLoadWithEPointer) {
  // The type text "Integer" names a kind this object does not offer, so the load stops at the
  // second item with E_POINTER.
  FakeString model(" Model ", "string");
  FakeString notAnInteger("Count", "Integer");
  FakeComponents components({&model, &notAnInteger});
  FakeStructure structure(components);
  EXPECT_EQ(Driver().LoadConfigurableInitialSettings(compat::ComPtr<IIviStructure>(&structure)), E_POINTER);
  EXPECT_EQ(Driver().initialSettings_.size(), 1u);  // what was stored before stays
  EXPECT_EQ(Driver().instrumentModel_, "");         // the model setting was not applied
}

// A null session and an empty structure pointer are each reported as invalid value 0 for their
// method and parameter.
TEST_F(StoreSession, NullInterfacesAreInvalidValues) {
  EXPECT_EQ(Driver().LoadDriverConfiguration(static_cast<IIviDriverSession*>(nullptr)), Hr(0x80047010));
  EXPECT_EQ(Description(),
            "QARNFgen: Invalid value '0' for method 'LoadDriverConfiguration', parameter 'pDriverSession'.");
  EXPECT_EQ(Driver().LoadConfigurableInitialSettings(compat::ComPtr<IIviStructure>()), Hr(0x80047010));
  EXPECT_EQ(Description(),
            "QARNFgen: Invalid value '0' for method 'LoadConfigurableInitialSettings', parameter 'spConfigSettings'.");
}

}  // namespace
}  // namespace qarn::test
