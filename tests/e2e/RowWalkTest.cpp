// Every row of the member table called through its slot on the registered
// driver: uninitialised, the rows with the initialised check refuse with
// the declaring interface's id and touch no output, the others reach their
// operation; initialised and simulated, the first checked pointer of each
// row, when null, is named in the refusal and no other output changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "framework/support/ErrorInfoReader.h"
#include "interfaces/QARNFgenCounts.h"
#include "interfaces/QARNFgenMembers.h"
#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

using interfaces::MemberInfo;
using interfaces::ParamDirection;
using interfaces::ParamType;

constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0x8004701D);
constexpr HRESULT kNullPointer = static_cast<HRESULT>(0x80047058);
constexpr std::size_t kRows = std::size(interfaces::kMemberTable);

// What every output holds before the call.
struct Sentinels {
  static constexpr VARIANT_BOOL kFlag = 7;
  static constexpr LONG kNumber = 12345;
  static constexpr double kReal = 99.5;
  static constexpr std::int32_t kEnum = 4242;
};

// The storage behind one parameter.
struct Slot {
  VARIANT_BOOL flag = Sentinels::kFlag;
  LONG number = Sentinels::kNumber;
  double real = Sentinels::kReal;
  std::int32_t enumValue = Sentinels::kEnum;
  BSTR text = nullptr;
  SAFEARRAY* array = nullptr;
  void* pointer = nullptr;
};

// The argument of parameter I: a value for an input, else a pointer into
// its slot (null when asked).
template <const MemberInfo& M, std::size_t I>
auto Argument(Slot& slot, BSTR input, bool null) {
  constexpr interfaces::ParamInfo P = M.params[I];
  constexpr bool in = P.direction == ParamDirection::In;
  if constexpr (P.type == ParamType::DoubleArray || P.type == ParamType::LongArray) {
    return null ? nullptr : &slot.array;
  } else if constexpr (P.type == ParamType::Bool) {
    if constexpr (in)
      return VARIANT_BOOL{VARIANT_TRUE};
    else
      return null ? nullptr : &slot.flag;
  } else if constexpr (P.type == ParamType::Long) {
    if constexpr (in)
      return LONG{1};
    else
      return null ? nullptr : &slot.number;
  } else if constexpr (P.type == ParamType::Double) {
    if constexpr (in)
      return 1.0;
    else
      return null ? nullptr : &slot.real;
  } else if constexpr (P.type == ParamType::Enum) {
    if constexpr (in)
      return std::int32_t{1};
    else
      return null ? nullptr : &slot.enumValue;
  } else if constexpr (P.type == ParamType::Text) {
    if constexpr (in)
      return input;
    else
      return null ? nullptr : &slot.text;
  } else {
    return null ? nullptr : &slot.pointer;
  }
}

struct Call {
  HRESULT hr = S_OK;
  bool outputsUntouched = true;
};

// Calls the row's slot on the object's pointer for the declaring interface,
// with parameter `nullIndex` (if any) null.
template <const MemberInfo& M, std::size_t... I>
Call CallRow(IUnknown* object, std::size_t nullIndex, std::index_sequence<I...>) {
  std::array<Slot, sizeof...(I) + 1> slots{};
  const compat::Bstr old(u"old");
  for (Slot& slot : slots) {
    slot.text = old.Get();
    slot.pointer = &slots;
  }
  const compat::Bstr input(u"");
  void* pointer = nullptr;
  EXPECT_EQ(object->QueryInterface(*M.iid, &pointer), S_OK) << M.interfaceName;
  void** vtable = *static_cast<void***>(pointer);
  using Entry = HRESULT (*)(void*, decltype(Argument<M, I>(slots[I], input.Get(), false))...);
  Call call;
  call.hr = reinterpret_cast<Entry>(vtable[M.slot])(pointer, Argument<M, I>(slots[I], input.Get(), I == nullIndex)...);
  static_cast<IUnknown*>(pointer)->Release();
  for (std::size_t i = 0; i < sizeof...(I); ++i) {
    const Slot& slot = slots[i];
    const bool untouched = slot.flag == Sentinels::kFlag && slot.number == Sentinels::kNumber &&
                           slot.real == Sentinels::kReal && slot.enumValue == Sentinels::kEnum &&
                           slot.text == old.Get() && slot.array == nullptr && slot.pointer == &slots;
    call.outputsUntouched = call.outputsUntouched && untouched;
  }
  // What a member that ran handed out is the caller's.
  for (Slot& slot : slots) {
    if (slot.text != old.Get()) {
      SysFreeString(slot.text);
    }
    if (slot.pointer != &slots && slot.pointer != nullptr) {
      static_cast<IUnknown*>(slot.pointer)->Release();
    }
  }
  return call;
}

using RowCall = Call (*)(IUnknown*, std::size_t);

template <std::size_t Row>
Call CallTableRow(IUnknown* object, std::size_t nullIndex) {
  constexpr const MemberInfo& M = *interfaces::kMemberTable[Row];
  return CallRow<M>(object, nullIndex, std::make_index_sequence<M.params.size()>());
}

template <std::size_t... Row>
constexpr std::array<RowCall, kRows> MakeRowCalls(std::index_sequence<Row...>) {
  return {&CallTableRow<Row>...};
}

constexpr std::array<RowCall, kRows> kRowCalls = MakeRowCalls(std::make_index_sequence<kRows>());
constexpr std::size_t kNoNull = 99;

bool IsLogFileMember(const MemberInfo& row) {
  return row.interfaceName == "IQARNFgenPlatform" && !row.initializedCheck;
}

using RowWalkTest = DriverTest;

TEST_F(RowWalkTest, UninitialisedRowsRefuseWithTheirInterfaceOrReachTheirOperation) {
  std::size_t refused = 0;
  std::size_t reached = 0;
  for (std::size_t row = 0; row < kRows; ++row) {
    const MemberInfo& info = *interfaces::kMemberTable[row];
    if (info.implementation == interfaces::Implementation::DriverOperation && info.name == "Initialize") {
      continue;  // an empty resource name is refused before any connection; the other tests open sessions
    }
    const Call call = kRowCalls[row](driver_.Get(), kNoNull);
    const std::optional<ThreadErrorInfo> error = TakeThreadErrorInfo();
    const std::string name = std::string(info.interfaceName) + "::" + std::string(info.name);
    if (info.initializedCheck) {
      ++refused;
      EXPECT_EQ(call.hr, kNotInitialized) << name;
      EXPECT_TRUE(call.outputsUntouched) << name;
      ASSERT_TRUE(error.has_value()) << name;
      EXPECT_EQ(error->interfaceId, *info.iid) << name;
    } else {
      ++reached;
      if (IsLogFileMember(info)) {
        EXPECT_EQ(call.hr, kNotInitialized) << name;
      } else {
        EXPECT_NE(call.hr, kNotInitialized) << name;
      }
    }
  }
  EXPECT_EQ(refused, interfaces::counts::kMembers - interfaces::counts::kExempt);
  EXPECT_EQ(reached + 1, interfaces::counts::kExempt);  // Initialize is counted among the exempt
  EXPECT_TRUE(mainframe_.FunctionIds().empty());
}

TEST_F(RowWalkTest, FirstNullPointerIsNamedAndNoOtherOutputChanges) {
  ASSERT_EQ(OpenSimulated(), S_OK);
  std::size_t checked = 0;
  for (std::size_t row = 0; row < kRows; ++row) {
    const MemberInfo& info = *interfaces::kMemberTable[row];
    std::size_t first = kNoNull;
    for (std::size_t i = 0; i < info.params.size() && first == kNoNull; ++i) {
      first = info.params[i].nullChecked ? i : kNoNull;
    }
    if (first == kNoNull) {
      continue;
    }
    ++checked;
    const Call call = kRowCalls[row](driver_.Get(), first);
    const std::string name = std::string(info.interfaceName) + "::" + std::string(info.name);
    EXPECT_EQ(call.hr, kNullPointer) << name;
    EXPECT_TRUE(call.outputsUntouched) << name;
    const std::optional<ThreadErrorInfo> error = TakeThreadErrorInfo();
    ASSERT_TRUE(error.has_value()) << name;
    EXPECT_EQ(error->description, "QARNFgen: Null pointer passed for method '" + std::string(info.name) +
                                      "', parameter '" + std::string(info.params[first].checkName) + "'.")
        << name;
    EXPECT_EQ(error->interfaceId, *info.iid) << name;
  }
  EXPECT_GT(checked, 150u);
}

// The modulation members pass the face and are refused by the driver class,
// simulated or not, naming the driver's own interface on both roads; the
// card hears nothing of them.
class ModulationTest : public DriverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ModulationTest, EveryMemberIsRefusedAndNothingIsSent) {
  const bool simulated = GetParam();
  ASSERT_EQ(simulated ? OpenSimulated() : Open(), S_OK);
  mainframe_.ClearLog();
  std::size_t members = 0;
  for (std::size_t row = 0; row < kRows; ++row) {
    const MemberInfo& info = *interfaces::kMemberTable[row];
    const bool am = info.interfaceName == "IIviFgenAM" || info.interfaceName == "IQARNFgenAM";
    const bool fm = info.interfaceName == "IIviFgenFM" || info.interfaceName == "IQARNFgenFM";
    if (!am && !fm) {
      continue;
    }
    ++members;
    const std::string name = std::string(info.interfaceName) + "::" + std::string(info.name);
    const Call call = kRowCalls[row](driver_.Get(), kNoNull);
    const bool property = info.property.starts_with("Internal");
    EXPECT_EQ(call.hr, static_cast<HRESULT>(property ? 0x80047012 : 0x80047011)) << name;
    const std::optional<ThreadErrorInfo> error = TakeThreadErrorInfo();
    ASSERT_TRUE(error.has_value()) << name;
    EXPECT_EQ(error->interfaceId, am ? IID_IQARNFgenAM : IID_IQARNFgenFM) << name;
    EXPECT_NE(error->description.find(std::string(info.name)), std::string::npos) << name << ": " << error->description;
  }
  EXPECT_EQ(members, 44u);
  EXPECT_TRUE(mainframe_.FunctionIds().empty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, ModulationTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? std::string("Simulated") : std::string("OnTheCard");
});

}  // namespace
}  // namespace qarn::test
