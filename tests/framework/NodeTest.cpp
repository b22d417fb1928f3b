// The driver node: creation and release, lookups, model checks, reference
// counting of parents and owners, and the tree walks over the test driver's
// "Channel" children.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compat/automation/ComVariant.h"
#include "compat/base/HResults.h"
#include "compat/debug/DebugCounters.h"
#include "compat/object/Creator.h"
#include "compat/text/SysString.h"
#include "framework/cache/CacheEntry.h"
#include "framework/node/NodeTree.h"
#include "framework/support/ErrorInfoReader.h"
#include "framework/support/TestDriver.h"

namespace qarn::test {
namespace {

using Hooks = std::vector<std::string>;

// The harness holds the hook log, the set of hooks to fail and the withChildren flag. It is shared
// so the test can still read the log after the driver is gone.
std::shared_ptr<TestDriverHarness> Harness(bool withChildren = true) {
  auto harness = std::make_shared<TestDriverHarness>();
  harness->withChildren = withChildren;
  return harness;
}

// Marking CreateImplementation as failing makes creation return no driver. The reported code is
// the memory message, with IID_NULL because no call context exists yet. FinalRelease and
// ReleaseImplementation each run once. The live counts match the starting snapshot, so nothing is
// left alive.
TEST(DriverCreation, FailingImplementationDestroysTheObjectOnce) {
  const auto before = compat::debug::TakeLiveCounts();
  auto harness = Harness();
  harness->failing.insert("CreateImplementation");
  HRESULT hr = S_OK;
  EXPECT_FALSE(CreateTestDriver(harness, &hr));
  // The report ran before any member was on the stack.
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80047056));
  const auto info = TakeThreadErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "QARNFgen: Could not allocate necessary memory.");
  EXPECT_EQ(info->interfaceId, IID_NULL);
  // The coercion list was made before the failing hook ran.
  EXPECT_TRUE(harness->coercionListMade);
  EXPECT_EQ(harness->hooks, (Hooks{"FinalConstruct", "CreateImplementation", "FinalRelease", "ReleaseImplementation"}));
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// Creation through the creator must run the same hooks as the success path of CreateTestDriver. A
// single Release brings the count to zero and destroys the object.
TEST(DriverCreation, ClassFactoryCreatorMakesTheDriver) {
  const auto before = compat::debug::TakeLiveCounts();
  IUnknown* object = nullptr;
  ASSERT_EQ(compat::CComCreator<TestDriver>::CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  // The IUnknown pointer is cast to CNode first and then down to TestDriver, so each static_cast
  // follows one base-class step.
  auto* driver = static_cast<TestDriver*>(static_cast<framework::CNode*>(object));
  EXPECT_EQ(driver->Harness().hooks, (Hooks{"FinalConstruct", "CreateImplementation"}));
  EXPECT_EQ(driver->Identity().identifier, "TestFgen");
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// A new driver has a coercion limit of 1000 and a trace context, and it is not initialised.
// Leaving the scope runs FinalRelease once, with ReleaseImplementation as the last hook.
TEST(DriverCreation, ReleaseRunsFinalReleaseThenDestroys) {
  const auto before = compat::debug::TakeLiveCounts();
  auto harness = Harness();
  {
    TestDriverPtr driver = CreateTestDriver(harness);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->GetCoercionRecords()->Limit(), 1000);
    EXPECT_NE(driver->GetTraceContext(), nullptr);
    EXPECT_FALSE(driver->IsInitialized());
  }
  EXPECT_EQ(harness->Count("FinalRelease"), 1u);
  EXPECT_EQ(harness->hooks.back(), "ReleaseImplementation");
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// Without children, InitializeNodeTree makes the driver its own parent without adding a reference,
// so the count stays 1. The driver is then destroyed normally even though the tree was never
// closed or released.
TEST(DriverCreation, ReleasedWithoutCloseReleasesNoParent) {
  const auto before = compat::debug::TakeLiveCounts();
  auto harness = Harness(false);
  {
    TestDriverPtr driver = CreateTestDriver(harness);
    ASSERT_EQ(framework::InitializeNodeTree(*driver), S_OK);
    EXPECT_TRUE(driver->IsRoot());
    EXPECT_EQ(ReferenceCount(driver.Get()), 1u);
  }
  EXPECT_EQ(harness->Count("FinalRelease"), 1u);
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

class NodeTest : public ::testing::Test {
 protected:
  // Sets the fields directly so the driver looks connected to the given model.
  void Initialize(const std::string& model) {
    driver_->initialized_ = true;
    driver_->instrumentModel_ = model;
  }

  std::shared_ptr<TestDriverHarness> harness_ = Harness();
  TestDriverPtr driver_ = CreateTestDriver(harness_);
};

// While uninitialised, the model queries return empty or false even though a model is stored.
// IsModelInFamily does not need initialisation and compares the family name case-sensitively:
// "default" fails, and "mq5400-7200" is outside Default.
TEST_F(NodeTest, ModelChecksNeedAnInitialisedDriver) {
  driver_->instrumentModel_ = "mq5400-7108";
  EXPECT_EQ(driver_->GetInstrumentModel(), "");
  EXPECT_FALSE(driver_->IsInstrumentModel("mq5400-7108"));
  EXPECT_FALSE(driver_->IsInstrumentInFamily("Default"));
  EXPECT_FALSE(driver_->IsModelKnown());
  EXPECT_TRUE(driver_->IsModelInFamily("mq5400-7104", "Default"));
  EXPECT_FALSE(driver_->IsModelInFamily("mq5400-7104", "default"));
  EXPECT_FALSE(driver_->IsModelInFamily("mq5400-7200", "Default"));
}

// Model names compare with exact case. Switching to "mq5400-7200" makes the model unknown and
// outside Default.
TEST_F(NodeTest, ModelChecksCompareExactly) {
  Initialize("mq5400-7108");
  EXPECT_EQ(driver_->GetInstrumentModel(), "mq5400-7108");
  EXPECT_TRUE(driver_->IsInstrumentModel("mq5400-7108"));
  EXPECT_TRUE(driver_->IsInstrumentModel(std::string("mq5400-7108")));
  EXPECT_FALSE(driver_->IsInstrumentModel("MQ5400-7108"));
  EXPECT_TRUE(driver_->IsInstrumentInFamily("Default"));
  EXPECT_TRUE(driver_->IsModelKnown());
  Initialize("mq5400-7200");
  EXPECT_FALSE(driver_->IsModelKnown());
  EXPECT_FALSE(driver_->IsInstrumentInFamily("Default"));
}

// The keys are stored lowercase, and GetPhysicalName matches them in any case. A mapped value with
// the "Channel!!" prefix yields only the part after it, "CH2", and unmapped names come back
// unchanged. GetQualifiedName returns the qualified form only when that exact key exists, so
// "channel" and "CH2" return the plain name.
TEST_F(NodeTest, NameLookups) {
  driver_->virtualNames_["myout"] = "Channel!!CH2";
  driver_->virtualNames_["plain"] = "CH3";
  driver_->physicalToVirtual_["ch2"] = "MyOut";
  driver_->qualifiedNames_["Channel!!CH1"] = "";
  EXPECT_EQ(driver_->GetPhysicalName("MYOUT"), "CH2");
  EXPECT_EQ(driver_->GetPhysicalName("Plain"), "CH3");
  EXPECT_EQ(driver_->GetPhysicalName("Other"), "Other");
  EXPECT_EQ(driver_->GetMappedName("CH2"), "MyOut");
  EXPECT_EQ(driver_->GetMappedName("CH4"), "CH4");
  EXPECT_EQ(driver_->GetQualifiedName("Channel", "CH1"), "Channel!!CH1");
  EXPECT_EQ(driver_->GetQualifiedName("channel", "CH1"), "CH1");
  EXPECT_EQ(driver_->GetQualifiedName("Channel", "CH2"), "CH2");
}

// The keys are stored lowercase and looked up in any case. An absent key yields an empty string.
TEST_F(NodeTest, OptionAndDriverSetupLookupsIgnoreCase) {
  driver_->optionPairs_["simulate"] = "true";
  driver_->driverSetupPairs_["model"] = "mq5400-7104";
  EXPECT_EQ(driver_->GetOptionValue("Simulate"), "true");
  EXPECT_EQ(driver_->GetDriverSetupValue("MODEL"), "mq5400-7104");
  EXPECT_EQ(driver_->GetDriverSetupValue("Trace"), "");
}

// The keys are stored lowercase. The string "12" converts to both 7 and 12.0 style values: an int
// and a real. The int 7 converts to true, but "abc" is not an int and 7 is not returned as a
// string. An absent key fails every getter.
TEST_F(NodeTest, InitialSettingsConvertLikeVariants) {
  driver_->initialSettings_.emplace("gain", compat::ComVariant(std::u16string_view(u"12")));
  driver_->initialSettings_.emplace("name", compat::ComVariant(std::u16string_view(u"abc")));
  driver_->initialSettings_.emplace("count", compat::ComVariant(int32_t{7}));
  int32_t number = 0;
  double real = 0;
  bool flag = false;
  std::string text;
  EXPECT_TRUE(driver_->GetInitialSettingInt32("Gain", number));
  EXPECT_EQ(number, 12);
  EXPECT_TRUE(driver_->GetInitialSettingReal("GAIN", real));
  EXPECT_EQ(real, 12.0);
  EXPECT_TRUE(driver_->GetInitialSettingBool("count", flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(driver_->GetInitialSettingInt32("name", number));
  EXPECT_FALSE(driver_->GetInitialSettingString("count", text));
  EXPECT_TRUE(driver_->GetInitialSettingString("Name", text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(driver_->GetInitialSettingInt32("absent", number));
  compat::ComVariant copy;
  // ReleaseAndGetAddressOf clears the variant before each reuse. The copy keeps the stored int, so
  // lVal reads 7.
  EXPECT_TRUE(driver_->GetInitialSetting("COUNT", *copy.ReleaseAndGetAddressOf()));
  EXPECT_EQ(copy.Get().lVal, 7);
  EXPECT_FALSE(driver_->GetInitialSetting("absent", *copy.ReleaseAndGetAddressOf()));
}

// Becoming its own parent marks the driver as root without a reference, since a self-reference
// would keep its count above zero. Clearing the parent removes root status and leaves the count
// unchanged.
TEST_F(NodeTest, BecomingItsOwnParentCountsNoReference) {
  const ULONG start = ReferenceCount(driver_.Get());
  driver_->SetParent(driver_.Get());
  EXPECT_TRUE(driver_->IsRoot());
  EXPECT_EQ(ReferenceCount(driver_.Get()), start);
  driver_->SetParent(nullptr);
  EXPECT_FALSE(driver_->IsRoot());
  EXPECT_EQ(ReferenceCount(driver_.Get()), start);
}

// A parent and an owner on another node each add one reference. Setting the same owner again adds
// none, and clearing both returns to the start.
TEST_F(NodeTest, ParentAndOwnerOfAnotherNodeAreCounted) {
  TestDriverPtr other = CreateTestDriver();
  const ULONG start = ReferenceCount(driver_.Get());
  other->SetParent(driver_.Get());
  other->SetOwner(driver_.Get());
  EXPECT_EQ(ReferenceCount(driver_.Get()), start + 2);
  other->SetOwner(driver_.Get());
  EXPECT_EQ(ReferenceCount(driver_.Get()), start + 2);
  other->SetParent(nullptr);
  other->SetOwner(nullptr);
  EXPECT_EQ(ReferenceCount(driver_.Get()), start);
}

// After a childless build the driver is its own parent. Releasing the tree clears both the parent
// and the owner.
TEST_F(NodeTest, ReleasingAChildlessTreeOnlyForgetsParentAndOwner) {
  harness_->withChildren = false;
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  EXPECT_EQ(driver_->Parent(), driver_.Get());
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
  EXPECT_EQ(driver_->Parent(), nullptr);
  EXPECT_EQ(driver_->Owner(), nullptr);
}

// Each pass visits the driver first and then C1 and C2. All reset hooks run before any initialise
// hook. The child indexes start at zero. Two children, each counting the driver as parent and
// owner, add four references and two live objects.
TEST_F(NodeTest, TreeWalksVisitInOrderAndCountsReturnToStart) {
  const auto before = compat::debug::TakeLiveCounts();
  const ULONG start = ReferenceCount(driver_.Get());
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  EXPECT_EQ(harness_->hooks, (Hooks{"FinalConstruct", "CreateImplementation", "ResetNode", "ResetNode C1",
                                    "ResetNode C2", "InitializeNode", "InitializeNode C1", "InitializeNode C2"}));
  const auto& children = driver_->Children().at("Channel");
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1]->RepeatedCapabilityIndex(), 1u);
  EXPECT_EQ(children[0]->Owner(), driver_.Get());
  EXPECT_EQ(children[0]->GetDriver(), driver_.Get());
  // Each child counts the driver as its parent and as its owner.
  EXPECT_EQ(ReferenceCount(driver_.Get()), start + 4);
  EXPECT_EQ(compat::debug::LiveObjectCount(), before.objects + 2);

  harness_->hooks.clear();
  framework::ResetNodeTree(*driver_);
  EXPECT_EQ(framework::CloseNodeTree(*driver_), S_OK);
  // Closing runs on the children only, with no CloseNode hook for the driver itself.
  EXPECT_EQ(harness_->hooks, (Hooks{"ResetNode", "ResetNode C1", "ResetNode C2", "CloseNode C1", "CloseNode C2"}));

  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
  EXPECT_TRUE(driver_->Children().empty());
  EXPECT_EQ(ReferenceCount(driver_.Get()), start);
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// A second build replaces the children. The counts equal those of a single build, which shows the
// first children were released.
TEST_F(NodeTest, BuildingAgainWithoutReleaseLetsTheEarlierChildrenGo) {
  const auto before = compat::debug::TakeLiveCounts();
  const ULONG start = ReferenceCount(driver_.Get());
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  EXPECT_EQ(ReferenceCount(driver_.Get()), start + 4);
  EXPECT_EQ(compat::debug::LiveObjectCount(), before.objects + 2);
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
  EXPECT_EQ(ReferenceCount(driver_.Get()), start);
  EXPECT_EQ(compat::debug::TakeLiveCounts(), before);
}

// A failure at C1 stops the walk before C2, and this holds for both initialise and close. Release
// still succeeds afterwards. Assigning {"InitializeNode"} replaces the whole failing set, so the
// driver's own hook fails and no child is initialised.
TEST_F(NodeTest, WalksStopAtTheFirstFailure) {
  harness_->failing.insert("InitializeNode C1");
  EXPECT_EQ(framework::InitializeNodeTree(*driver_), kHookFailure);
  EXPECT_EQ(harness_->Count("InitializeNode C2"), 0u);

  harness_->failing.insert("CloseNode C1");
  EXPECT_EQ(framework::CloseNodeTree(*driver_), kHookFailure);
  EXPECT_EQ(harness_->Count("CloseNode C2"), 0u);
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);

  harness_->failing = {"InitializeNode"};
  harness_->hooks.clear();
  EXPECT_EQ(framework::InitializeNodeTree(*driver_), kHookFailure);
  EXPECT_EQ(harness_->Count("InitializeNode C1"), 0u);
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
}

// One value is set in the driver's cache and one in the second child's. A single invalidation of
// the tree clears both.
TEST_F(NodeTest, InvalidateReachesEveryNodesCache) {
  ASSERT_EQ(framework::InitializeNodeTree(*driver_), S_OK);
  framework::CNode* child = driver_->Children().at("Channel")[1];
  BSTR text = SysAllocString(u"x");
  framework::FindCacheEntry(*driver_, "a")->SetValue(text);
  framework::FindCacheEntry(*child, "b")->SetValue(text);
  SysFreeString(text);
  framework::InvalidateNodeTree(*driver_);
  EXPECT_FALSE(framework::FindCacheEntry(*driver_, "a")->IsValid());
  EXPECT_FALSE(framework::FindCacheEntry(*child, "b")->IsValid());
  EXPECT_EQ(framework::ReleaseNodeTree(*driver_), S_OK);
}

}  // namespace
}  // namespace qarn::test
