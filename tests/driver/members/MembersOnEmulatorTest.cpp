// The capability members end to end: a driver object called through its
// COM interfaces, initialised on an emulated mainframe of its own (an
// 8-channel card in slot 2) or simulating.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/base/Apartment.h"
#include "compat/object/ComPtr.h"
#include "compat/platform/TempRegistry.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "driver/class/QARNFgen.h"
#include "driver/members/TestArrays.h"
#include "emulator/Mainframe.h"
#include "framework/support/ErrorInfoReader.h"
#include "interfaces/QARNFgenCounts.h"
#include "interfaces/QARNFgenInterfaces.h"
#include "support/SameElements.h"

namespace qarn::test {
namespace {

using compat::Bstr;
using compat::ComPtr;
using driver::QARNFgenObject;
using ::testing::IsEmpty;

// The slot that holds the emulated mainframe's only card; SetUp names the same slot in
// "Slots=(2)", so the two must change together.
constexpr int kSlot = 2;
// Sent as the password by the Calibration.File pair and by the calibration save; the log test then
// checks that its decimal digits never appear in the call log.
constexpr std::int32_t kCalibrationPassword = 5400;

// Hands back the text as UTF-8 and frees the BSTR, so callers keep nothing to release; a null BSTR
// becomes "null", which keeps it apart from an empty string, shown as "".
std::string Take(BSTR text) {
  std::string value = text == nullptr ? "null" : compat::Utf8FromBstr(text);
  SysFreeString(text);
  return value;
}

// COM on this thread for as long as the driver object lives.
class Apartment {
 public:
  // Enters the multithreaded apartment; the driver object is created only after this, because it
  // is the first member of DriverObject.
  Apartment() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~Apartment() { CoUninitialize(); }
  // Not copyable, so each constructed apartment is left exactly once.
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
};

// A driver object, created as the class factory creates it.
class DriverObject {
 public:
  // CreateInstance's result gets one AddRef, and Attach hands that reference to object_ without
  // adding another, so releasing object_ is what destroys the driver object.
  DriverObject() {
    QARNFgenObject* object = nullptr;
    EXPECT_EQ(QARNFgenObject::CreateInstance(&object), S_OK);
    object->AddRef();
    object_.Attach(object);
  }

  // Queries through ISupportErrorInfo so that the call reaches a single IUnknown of the object;
  // ReleaseAndGetAddressOf empties result before QueryInterface fills it, and a failed query
  // leaves it null.
  template <class Interface>
  ComPtr<Interface> Get() const {
    ComPtr<Interface> result;
    EXPECT_EQ(
        static_cast<ISupportErrorInfo*>(object_.Get())
            ->QueryInterface(compat::IidOf<Interface>(), reinterpret_cast<void**>(result.ReleaseAndGetAddressOf())),
        S_OK);
    return result;
  }

  // The two Bstr temporaries live until the end of the full expression, so both BSTRs stay valid
  // for the whole Initialize call; the two VARIANT_FALSE arguments come before the option string.
  HRESULT Initialize(const std::string& resource, const std::string& options) const {
    return Get<IIviDriver>()->Initialize(Bstr::FromUtf8(resource).Get(), VARIANT_FALSE, VARIANT_FALSE,
                                         Bstr::FromUtf8(options).Get());
  }

 private:
  // Declared before object_, so it is destroyed after object_: the driver object is released while
  // COM is still initialised on the thread.
  Apartment apartment_;
  ComPtr<QARNFgenObject> object_;
};

// Reads the thread's error information left by the last failing call and gives "(none)" when there
// is none; tests call it straight after the call whose message they check.
std::string Description() {
  const auto info = test::TakeThreadErrorInfo();
  return info ? info->description : "(none)";
}

// Members are built in declaration order: registry, mainframe, driver object, then the channel
// text. The constructor then starts the emulator, SetUp connects to it, TearDown closes the
// driver, and the destructor checks the emulator's violations.
class MembersOnEmulator : public ::testing::Test {
 protected:
  // Runs after every member is built, so the emulator is listening before SetUp builds the
  // resource string from Host().
  MembersOnEmulator() { mainframe_.Start(); }
  // Runs after TearDown, so anything Close sent to the card is also checked for violations.
  ~MembersOnEmulator() override { EXPECT_THAT(mainframe_.Violations(), IsEmpty()); }

  // Connects for real (Simulate=false) to the emulator's address, with the driver told to use slot
  // 2 only.
  void SetUp() override {
    ASSERT_EQ(
        driver_.Initialize("TCPIP0::" + mainframe_.Host() + "::inst0::INSTR", "Simulate=false, DriverSetup=Slots=(2)"),
        S_OK)
        << Description();
    // Drops the traffic of Initialize, so Sent() in a test shows only the functions that the
    // test's own calls sent.
    mainframe_.ClearLog();
  }
  // Each test that got through SetUp must still close, before the driver object is destroyed.
  void TearDown() override { EXPECT_EQ(driver_.Get<IIviDriver>()->Close(), S_OK); }

  template <class Interface>
  ComPtr<Interface> Get() const {
    return driver_.Get<Interface>();
  }
  // The function ids the emulated card received since ClearLog, in the order they came.
  std::vector<std::uint32_t> Sent() const { return mainframe_.FunctionIds(); }

  // The first member, so it exists before the driver object is created and outlives it.
  test::TempRegistry registry_;
  // One card of model "mq5400_7108" in kSlot; ChannelNamesByIndex expects its eight channels.
  emu::Mainframe mainframe_{{.cards = {{kSlot, "mq5400_7108"}}}};
  DriverObject driver_;
  // A channel name kept for the tests that pass it to members directly.
  Bstr ch1_ = Bstr(u"CH1");
};

// ---------------------------------------------------------------- get/put pairs

// Lets a row name the channel as its leading argument (at most once).
struct Channel {};

// For the Channel marker it puts a fresh "CH1" into holder and returns its raw BSTR, which stays
// valid for as long as holder does. A second Channel in one row would overwrite holder and free
// the first text before the call, hence at most once. Other leading arguments pass through
// unchanged.
template <class T>
auto Pass(const T& value, Bstr& holder) {
  if constexpr (std::is_same_v<T, Channel>) {
    holder = Bstr(u"CH1");
    return holder.Get();
  } else {
    return value;
  }
}

// Turns a getter's output into the text the table expects: a BSTR is taken and so freed, an enum
// becomes its int32 number, a double goes through Number (75.0 gives "75", 1.0e6 gives "1e+06"),
// and the rest go through std::to_string, so VARIANT_TRUE reads "-1".
template <class T>
std::string Render(T value) {
  if constexpr (std::is_same_v<T, BSTR>) {
    return Take(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::int32_t>(value));
  } else if constexpr (std::is_same_v<T, double>) {
    return Number(value);
  } else {
    return std::to_string(value);
  }
}

// Pulls the interface and the written value's type out of a put member pointer. The value is the
// last parameter, so put_Impedance(BSTR, double) gives double, whatever leads before it.
template <class M>
struct PutTraits;
template <class I, class... P>
struct PutTraits<HRESULT (I::*)(P...)> {
  using Interface = I;
  using Value = std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>;
};

// One row of the round trip: put writes the value, get reads it back as text, and expected is the
// text that read must equal.
struct PairCase {
  std::string name;  // the description's "Group.Property"
  std::function<HRESULT(const DriverObject&)> put;
  std::function<HRESULT(const DriverObject&, std::string&)> get;
  std::string expected;
};

// Makes gtest print a row by its name rather than by its bytes.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

// Writes the value with Put and reads it back with Get, after the leading
// arguments (the channel "CH1", a calibration set and password).
template <auto Put, auto Get, class... Lead>
PairCase Pair(std::string name, typename PutTraits<decltype(Put)>::Value value, std::string expected, Lead... lead) {
  using Interface = typename PutTraits<decltype(Put)>::Interface;
  using Value = typename PutTraits<decltype(Put)>::Value;
  // Stays empty for every row whose value is not a BSTR.
  std::string text;
  if constexpr (std::is_same_v<Value, BSTR>) {
    // The BSTR row value, from Text(), is freed here, so the closures below use only text, never
    // value.
    text = Take(value);  // kept as narrow text; a new BSTR per call
  }
  // Both closures capture name-independent copies of the leading arguments, so a row can run in
  // any test after Pairs() is built.
  return {std::move(name),
          [=](const DriverObject& driver) {
            Bstr holder;  // the channel's text, when a row leads with it
            if constexpr (std::is_same_v<Value, BSTR>) {
              // Lives until the put returns, then frees the BSTR it made.
              const Bstr made = Bstr::FromUtf8(text);
              // The ComPtr that Get returns is a temporary that lasts to the end of this
              // statement, so the interface stays referenced during the call; the leading
              // arguments go through Pass in order, before the value.
              return ((*driver.Get<Interface>().Get()).*Put)(Pass(lead, holder)..., made.Get());
            } else {
              return ((*driver.Get<Interface>().Get()).*Put)(Pass(lead, holder)..., value);
            }
          },
          [=](const DriverObject& driver, std::string& read) {
            Bstr holder;  // the channel's text, when a row leads with it
            // Zero-initialised, so a getter that writes nothing reads back as 0, or as "null" for
            // text.
            Value out{};
            const HRESULT hr = ((*driver.Get<Interface>().Get()).*Get)(Pass(lead, holder)..., &out);
            // Rendered even when the getter fails, so a BSTR it handed out is still freed.
            read = Render(out);
            return hr;
          },
          std::move(expected)};
}

// The BSTR it returns is owned by the Pair call it is passed to, which frees it.
BSTR Text(const char16_t* text) { return SysAllocString(text); }

// Built once, on first use, and shared by the instantiation below and PairsWithACase.
// Output.FilterEnabled and Marker.Enabled write 1 yet expect "-1", so a nonzero boolean must come
// back as VARIANT_TRUE. Calibration.File leads with set 3 and the password, not with a channel.
const std::vector<PairCase>& Pairs() {
  static const std::vector<PairCase> pairs = {
      Pair<&IQARNFgenOutput::put_Enabled, &IQARNFgenOutput::get_Enabled>("Output.Enabled", VARIANT_TRUE, "-1",
                                                                         Channel{}),
      Pair<&IQARNFgenOutput::put_Impedance, &IQARNFgenOutput::get_Impedance>("Output.Impedance", 75.0, "75", Channel{}),
      Pair<&IQARNFgenOutput::put_OutputMode, &IQARNFgenOutput::get_OutputMode>("Output.OutputMode",
                                                                               QARNFgenOutputModeEnum(1), "1"),
      Pair<&IQARNFgenOutput::put_OperationMode, &IQARNFgenOutput::get_OperationMode>(
          "Output.OperationMode", QARNFgenOperationModeEnum(1000), "1000", Channel{}),
      Pair<&IQARNFgenOutput::put_ReferenceClockSource, &IQARNFgenOutput::get_ReferenceClockSource>(
          "Output.ReferenceClockSource", QARNFgenReferenceClockSourceEnum(101), "101"),
      Pair<&IQARNFgenOutput::put_FilterEnabled, &IQARNFgenOutput::get_FilterEnabled>("Output.FilterEnabled", 1, "-1",
                                                                                     Channel{}),
      Pair<&IQARNFgenOutput::put_ChannelOutputMode, &IQARNFgenOutput::get_ChannelOutputMode>(
          "Output.ChannelOutputMode", QARNFgenOutputModeEnum(2), "2", Channel{}),
      Pair<&IQARNFgenOutput::put_DriveMode, &IQARNFgenOutput::get_DriveMode>(
          "Output.DriveMode", QARNFgenDriveModeEnum(1001), "1001", Channel{}),
      Pair<&IQARNFgenOutput::put_Range, &IQARNFgenOutput::get_Range>("Output.Range", 5.0, "5", Channel{}),
      Pair<&IQARNFgenOutput::put_SenseEnabled, &IQARNFgenOutput::get_SenseEnabled>("Output.SenseEnabled", VARIANT_TRUE,
                                                                                   "-1", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_DutyCycleHigh, &IQARNFgenStandardWaveform::get_DutyCycleHigh>(
          "StandardWaveform.DutyCycleHigh", 25.0, "25", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_Amplitude, &IQARNFgenStandardWaveform::get_Amplitude>(
          "StandardWaveform.Amplitude", 2.5, "2.5", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_DCOffset, &IQARNFgenStandardWaveform::get_DCOffset>(
          "StandardWaveform.DCOffset", -1.25, "-1.25", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_Frequency, &IQARNFgenStandardWaveform::get_Frequency>(
          "StandardWaveform.Frequency", 12345.5, "12345.5", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_StartPhase, &IQARNFgenStandardWaveform::get_StartPhase>(
          "StandardWaveform.StartPhase", 90.0, "90", Channel{}),
      Pair<&IQARNFgenStandardWaveform::put_Waveform, &IQARNFgenStandardWaveform::get_Waveform>(
          "StandardWaveform.Waveform", QARNFgenWaveformEnum(2), "2", Channel{}),
      Pair<&IQARNFgenTrigger::put_BurstCount, &IQARNFgenTrigger::get_BurstCount>("Trigger.BurstCount", 7, "7",
                                                                                 Channel{}),
      Pair<&IQARNFgenTrigger::put_InternalRate, &IQARNFgenTrigger::get_InternalRate>("Trigger.InternalRate", 250.0,
                                                                                     "250"),
      Pair<&IQARNFgenTrigger::put_Source, &IQARNFgenTrigger::get_Source>(
          "Trigger.Source", QARNFgenTriggerSourceEnum(1000), "1000", Channel{}),
      Pair<&IQARNFgenTrigger::put_Slope, &IQARNFgenTrigger::get_Slope>("Trigger.Slope", QARNFgenTriggerSlopeEnum(1001),
                                                                       "1001", Channel{}),
      Pair<&IQARNFgenTrigger::put_BackplaneSource, &IQARNFgenTrigger::get_BackplaneSource>(
          "Trigger.BackplaneSource", QARNFgenBackplaneSourceEnum(1003), "1003"),
      Pair<&IQARNFgenMarker::put_Enabled, &IQARNFgenMarker::get_Enabled>("Marker.Enabled", 1, "-1"),
      Pair<&IQARNFgenMarker::put_Slope, &IQARNFgenMarker::get_Slope>("Marker.Slope", QARNFgenMarkerSlopeEnum(1001),
                                                                     "1001"),
      Pair<&IQARNFgenMarker::put_Source, &IQARNFgenMarker::get_Source>("Marker.Source", Text(u"CH3"), "CH3"),
      Pair<&IQARNFgenMarker::put_Width, &IQARNFgenMarker::get_Width>("Marker.Width", 0.25, "0.25"),
      Pair<&IQARNFgenArbitrary::put_Gain, &IQARNFgenArbitrary::get_Gain>("Arbitrary.Gain", 0.5, "0.5", Channel{}),
      Pair<&IQARNFgenArbitrary::put_Offset, &IQARNFgenArbitrary::get_Offset>("Arbitrary.Offset", 0.125, "0.125",
                                                                             Channel{}),
      Pair<&IQARNFgenArbitrary::put_SampleRate, &IQARNFgenArbitrary::get_SampleRate>("Arbitrary.SampleRate", 1.0e6,
                                                                                     "1e+06"),
      Pair<&IQARNFgenArbitrary::put_ChannelSampleRate, &IQARNFgenArbitrary::get_ChannelSampleRate>(
          "Arbitrary.ChannelSampleRate", 2.0e6, "2e+06", Channel{}),
      Pair<&IQARNFgenArbitraryWaveform::put_Frequency, &IQARNFgenArbitraryWaveform::get_Frequency>(
          "ArbitraryWaveform.Frequency", 500.0, "500", Channel{}),
      Pair<&IQARNFgenArbitrarySequence::put_AsyncAdvance, &IQARNFgenArbitrarySequence::get_AsyncAdvance>(
          "ArbitrarySequence.AsyncAdvance", VARIANT_TRUE, "-1", Channel{}),
      Pair<&IQARNFgenCalibration::put_DacRaw, &IQARNFgenCalibration::get_DacRaw>("Calibration.DacRaw", 1234, "1234",
                                                                                 Channel{}),
      Pair<&IQARNFgenCalibration::put_OffsetDacRaw, &IQARNFgenCalibration::get_OffsetDacRaw>("Calibration.OffsetDacRaw",
                                                                                             -56, "-56", Channel{}),
      Pair<&IQARNFgenCalibration::put_RouteToInternalDmm, &IQARNFgenCalibration::get_RouteToInternalDmm>(
          "Calibration.RouteToInternalDmm", QARNFgenRouteDmmEnum(1001), "1001", Channel{}),
      Pair<&IQARNFgenCalibration::put_File, &IQARNFgenCalibration::get_File>(
          "Calibration.File", Text(u"gain 1.0002"), "gain 1.0002", LONG{3}, LONG{kCalibrationPassword}),
      Pair<&IQARNFgenEvent::put_Source, &IQARNFgenEvent::get_Source>("Event.Source", QARNFgenEventEnum(1002), "1002"),
      Pair<&IQARNFgenEvent::put_Destination, &IQARNFgenEvent::get_Destination>(
          "Event.Destination", QARNFgenBackplaneDestinationEnum(1004), "1004"),
      Pair<&IQARNFgenEvent::put_SourceChannel, &IQARNFgenEvent::get_SourceChannel>("Event.SourceChannel", Text(u"CH4"),
                                                                                   "CH4"),
      Pair<&IQARNFgenEvent::put_Slope, &IQARNFgenEvent::get_Slope>("Event.Slope", QARNFgenEventSlopeEnum(1001), "1001"),
  };
  // The same vector on every call, so the names checked for duplicates are those the tests run.
  return pairs;
}

// Each row gets a fresh emulator and driver object from the fixture, so rows cannot see one
// another's values.
class GetPutPairs : public MembersOnEmulator, public ::testing::WithParamInterface<PairCase> {};

// Put, then get, then a check that at least one function reached the card. A value that a get
// answered without anything being sent would fail on the last line.
TEST_P(GetPutPairs, AValueWrittenReadsBack) {
  ASSERT_EQ(GetParam().put(driver_), S_OK) << Description();
  std::string read;
  ASSERT_EQ(GetParam().get(driver_, read), S_OK) << Description();
  EXPECT_EQ(read, GetParam().expected);
  EXPECT_FALSE(Sent().empty());
}

// gtest names allow letters, digits and underscores only, so "Output.Enabled" is registered as
// "Output_Enabled".
INSTANTIATE_TEST_SUITE_P(Members, GetPutPairs, ::testing::ValuesIn(Pairs()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

// ---------------------------------------------------------------- failures

TEST_F(MembersOnEmulator, ACardStatusComesBackAsTheDriversSpecificError) {
  // A negative impedance is refused by the card. The member returns the driver's own HRESULT,
  // while the description carries the card's code, so the two numbers differ.
  EXPECT_EQ(Get<IQARNFgenOutput>()->put_Impedance(ch1_.Get(), -1.0), static_cast<HRESULT>(0x80044002));
  EXPECT_EQ(Description(), "QARNFgen: Driver error code 0x80068003 : Invalid value.");
}

// Channels are named by a 1-based index: 8 matches the card's eight channels, index 1 is "CH1",
// and index 0 fails as an unknown channel with the name left null.
TEST_F(MembersOnEmulator, ChannelNamesByIndex) {
  LONG count = 0;
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Count(&count), S_OK);
  EXPECT_EQ(count, 8);
  BSTR name = nullptr;
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Name(1, &name), S_OK);
  EXPECT_EQ(Take(name), "CH1");
  name = nullptr;
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Name(0, &name), static_cast<HRESULT>(0x80047020));
  EXPECT_EQ(Description(), "QARNFgen: Unknown channel name.");
  EXPECT_EQ(name, nullptr);
}

// A null channel is refused by the driver itself, so the card receives nothing.
TEST_F(MembersOnEmulator, ANullChannelNameIsAnUnknownChannel) {
  double value = 0;
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_Impedance(nullptr, &value), static_cast<HRESULT>(0x80047020));
  EXPECT_THAT(Sent(), IsEmpty());
}

// Every AM and FM member is refused with its own name, and nothing is sent.
struct Refusal {
  // The gtest name of the row, in "Group_get_Name" form for properties.
  std::string name;
  // Calls the member with fixed arguments and returns its HRESULT.
  std::function<HRESULT(const DriverObject&)> call;
  HRESULT result;
  // The exact text that Description() must give after the call.
  std::string description;
};

// Makes gtest print a refusal by its name.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Args is deduced from both the member pointer and the arguments, so each argument must have
// exactly the parameter's type; this is why the rows write VARIANT_BOOL(-1), 50.0 and 1e3. The
// arguments are captured by copy, and the closure queries a fresh interface on each call.
template <class Interface, class... Args>
std::function<HRESULT(const DriverObject&)> CallOn(HRESULT (Interface::*member)(Args...), Args... args) {
  return [=](const DriverObject& driver) { return ((*driver.Get<Interface>().Get()).*member)(args...); };
}

const std::vector<Refusal>& Refusals() {
  // These are static because the closures keep their addresses and the channel pointer; they must
  // outlive every test that runs a row. The one channel BSTR is shared by all rows.
  static BSTR channel = SysAllocString(u"CH1");
  static double real = 0;
  static VARIANT_BOOL flag = 0;
  static QARNFgenAMSourceEnum amSource{};
  static QARNFgenFMSourceEnum fmSource{};
  static QARNFgenAMInternalWaveformEnum amWaveform{};
  static QARNFgenFMInternalWaveformEnum fmWaveform{};
  // The message for members that the table expects to fail with kMethod: ConfigureInternal and the
  // channel-taking Enabled and Source.
  const auto method = [](const std::string& name) {
    return "QARNFgen: Does not support this class-compliant feature: method '" + name + "'.";
  };
  // The message for the members without a channel argument, which are expected to fail with
  // kProperty.
  const auto property = [](const std::string& name) {
    return "QARNFgen: Does not support this class-compliant feature: property '" + name + "'.";
  };
  constexpr HRESULT kMethod = static_cast<HRESULT>(0x80047011);
  constexpr HRESULT kProperty = static_cast<HRESULT>(0x80047012);
  // Built once, like Pairs(); ConfigureInternal and the get/put names both come with their own
  // member name in the message.
  static const std::vector<Refusal> refusals = {
      {"AM_ConfigureInternal", CallOn(&IQARNFgenAM::ConfigureInternal, 50.0, QARNFgenAMInternalWaveformEnum(1), 1e3),
       kMethod, method("ConfigureInternal")},
      {"AM_get_Enabled", CallOn(&IQARNFgenAM::get_Enabled, channel, &flag), kMethod, method("get_Enabled")},
      {"AM_put_Enabled", CallOn(&IQARNFgenAM::put_Enabled, channel, VARIANT_BOOL(-1)), kMethod, method("put_Enabled")},
      {"AM_get_Source", CallOn(&IQARNFgenAM::get_Source, channel, &amSource), kMethod, method("get_Source")},
      {"AM_put_Source", CallOn(&IQARNFgenAM::put_Source, channel, QARNFgenAMSourceEnum(1)), kMethod,
       method("put_Source")},
      {"AM_get_InternalDepth", CallOn(&IQARNFgenAM::get_InternalDepth, &real), kProperty,
       property("get_InternalDepth")},
      {"AM_put_InternalDepth", CallOn(&IQARNFgenAM::put_InternalDepth, 10.0), kProperty, property("put_InternalDepth")},
      {"AM_get_InternalFrequency", CallOn(&IQARNFgenAM::get_InternalFrequency, &real), kProperty,
       property("get_InternalFrequency")},
      {"AM_put_InternalFrequency", CallOn(&IQARNFgenAM::put_InternalFrequency, 10.0), kProperty,
       property("put_InternalFrequency")},
      {"AM_get_InternalWaveform", CallOn(&IQARNFgenAM::get_InternalWaveform, &amWaveform), kProperty,
       property("get_InternalWaveform")},
      {"AM_put_InternalWaveform", CallOn(&IQARNFgenAM::put_InternalWaveform, QARNFgenAMInternalWaveformEnum(1)),
       kProperty, property("put_InternalWaveform")},
      {"FM_ConfigureInternal", CallOn(&IQARNFgenFM::ConfigureInternal, 50.0, QARNFgenFMInternalWaveformEnum(1), 1e3),
       kMethod, method("ConfigureInternal")},
      {"FM_get_Enabled", CallOn(&IQARNFgenFM::get_Enabled, channel, &flag), kMethod, method("get_Enabled")},
      {"FM_put_Enabled", CallOn(&IQARNFgenFM::put_Enabled, channel, VARIANT_BOOL(-1)), kMethod, method("put_Enabled")},
      {"FM_get_Source", CallOn(&IQARNFgenFM::get_Source, channel, &fmSource), kMethod, method("get_Source")},
      {"FM_put_Source", CallOn(&IQARNFgenFM::put_Source, channel, QARNFgenFMSourceEnum(1)), kMethod,
       method("put_Source")},
      {"FM_get_InternalDeviation", CallOn(&IQARNFgenFM::get_InternalDeviation, &real), kProperty,
       property("get_InternalDeviation")},
      {"FM_put_InternalDeviation", CallOn(&IQARNFgenFM::put_InternalDeviation, 10.0), kProperty,
       property("put_InternalDeviation")},
      {"FM_get_InternalFrequency", CallOn(&IQARNFgenFM::get_InternalFrequency, &real), kProperty,
       property("get_InternalFrequency")},
      {"FM_put_InternalFrequency", CallOn(&IQARNFgenFM::put_InternalFrequency, 10.0), kProperty,
       property("put_InternalFrequency")},
      {"FM_get_InternalWaveform", CallOn(&IQARNFgenFM::get_InternalWaveform, &fmWaveform), kProperty,
       property("get_InternalWaveform")},
      {"FM_put_InternalWaveform", CallOn(&IQARNFgenFM::put_InternalWaveform, QARNFgenFMInternalWaveformEnum(1)),
       kProperty, property("put_InternalWaveform")},
  };
  // The same vector on every call, so PairsWithACase sees exactly the rows the tests run.
  return refusals;
}

// Each refusal runs against a connected driver, so "nothing sent" is checked with a live card
// present.
class Modulation : public MembersOnEmulator, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Modulation, IsRefusedWithTheMembersNameAndNothingSent) {
  // The error information is read right after the call, before anything else can replace it.
  EXPECT_EQ(GetParam().call(driver_), GetParam().result);
  EXPECT_EQ(Description(), GetParam().description);
  EXPECT_THAT(Sent(), IsEmpty());
}

// The row names are already valid gtest names, so they are used as they are.
INSTANTIATE_TEST_SUITE_P(Members, Modulation, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The get/put pairs of the description with a case here: a row of Pairs(), a
// refused get and put in Refusals() ("AM_get_Source" and "AM_put_Source"
// stand for "AM.Source"), or one listed below.
std::set<std::string> PairsWithACase() {
  // A name listed twice in Pairs() is reported here, before the set hides the duplicate.
  std::set<std::string> covered;
  for (const PairCase& pair : Pairs()) {
    EXPECT_TRUE(covered.insert(pair.name).second) << pair.name << " is listed twice";
  }
  std::set<std::string> refused;
  // A set, so each get can look up its put by name.
  for (const Refusal& refusal : Refusals()) refused.insert(refusal.name);
  for (const std::string& name : refused) {
    // A name counts only with both halves present. For "AM_get_Source", get is 2, so the prefix is
    // "AM" and the rest after the 5 characters of "_get_" is "Source". "AM_put_Source" is present,
    // so "AM.Source" is added. Put names and ConfigureInternal have no "_get_" and add nothing.
    const std::size_t get = name.find("_get_");
    if (get != std::string::npos && refused.contains(name.substr(0, get) + "_put_" + name.substr(get + 5))) {
      covered.insert(name.substr(0, get) + "." + name.substr(get + 5));
    }
  }
  // Per waveform handle: Arrays.AWaveformRoundTrips.
  covered.insert("Marker.Position");
  // Names from all three sources, with duplicates between them collapsed by the set.
  return covered;
}

// A new get/put pair of the description fails here, by name, until it has a case.
TEST(GetPutPairList, CoversEveryGetPutPairOfTheDescription) {
  // The description's list of get/put pairs, as names of the form "Group.Property".
  const std::set<std::string> described(std::begin(interfaces::counts::kGetPutPairs),
                                        std::end(interfaces::counts::kGetPutPairs));
  // The file's names and the description's must hold the same elements, so a stale name kept here
  // also fails, as well as a new pair without a case.
  EXPECT_TRUE(test::SameElements(PairsWithACase(), described, "this file", "the description"));
}

// ---------------------------------------------------------------- arrays

class Arrays : public MembersOnEmulator {
 protected:
  // A short waveform the card accepts.
  std::vector<double> Samples() {
    // Both values start at 0, which is what the rounding below keeps if a getter writes nothing.
    LONG size = 0;
    LONG quantum = 0;
    EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->get_SizeMin(&size), S_OK);
    EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->get_Quantum(&quantum), S_OK);
    // At least 16 samples, then rounded up to a whole number of quanta: SizeMin 18 with quantum 8
    // gives 18 % 8 = 2, so 18 + 6 = 24. A quantum of 0 or 1 skips the rounding.
    size = std::max<LONG>(size, 16);
    if (quantum > 1 && size % quantum != 0) {
      size += quantum - size % quantum;
    }
    std::vector<double> samples;
    // Cycles 0.5, -0.5, 0.0, so a 16-sample waveform ends on 0.5.
    for (LONG i = 0; i < size; ++i) {
      samples.push_back(std::array{0.5, -0.5, 0.0}[i % 3]);  // exact on the card's DAC scale
    }
    return samples;
  }

  // Built with lower bound 1. Create receives the array's address, but the test still owns the
  // array and destroys it afterwards; a failed Create returns handle 0.
  LONG CreateWaveform(const std::vector<double>& samples) {
    SAFEARRAY* data = MakeArray(samples, 1);
    LONG handle = 0;
    EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->Create(&data, &handle), S_OK) << Description();
    SafeArrayDestroy(data);
    return handle;
  }
};

// Retrieve must give back exactly the samples written, so exact double equality is used. The new
// handle must also appear in GetList, and it carries a marker position of its own.
TEST_F(Arrays, AWaveformRoundTrips) {
  const std::vector<double> samples = Samples();
  const LONG handle = CreateWaveform(samples);
  SAFEARRAY* read = nullptr;
  ASSERT_EQ(Get<IQARNFgenArbitraryWaveform>()->Retrieve(handle, &read), S_OK) << Description();
  EXPECT_EQ(ArrayContents<double>(read), samples);
  SafeArrayDestroy(read);
  SAFEARRAY* handles = nullptr;
  ASSERT_EQ(Get<IQARNFgenArbitraryWaveform>()->GetList(&handles), S_OK);
  EXPECT_THAT(ArrayContents<std::int32_t>(handles), ::testing::Contains(handle));
  SafeArrayDestroy(handles);
  EXPECT_EQ(Get<IQARNFgenMarker>()->put_Position(handle, 5), S_OK) << Description();
  LONG position = 0;
  EXPECT_EQ(Get<IQARNFgenMarker>()->get_Position(handle, &position), S_OK);
  EXPECT_EQ(position, 5);
}

// One waveform used twice; the loop counts start at lower bound -2, so a nonzero lower bound on
// one array and a negative one on the other are both accepted.
TEST_F(Arrays, ASequenceRoundTrips) {
  const LONG waveform = CreateWaveform(Samples());
  SAFEARRAY* handles = MakeArray<std::int32_t>({waveform, waveform}, 1);
  SAFEARRAY* loops = MakeArray<std::int32_t>({3, 65535}, -2);
  LONG sequence = 0;
  ASSERT_EQ(Get<IQARNFgenArbitrarySequence>()->Create(&handles, &loops, &sequence), S_OK) << Description();
  SAFEARRAY* readHandles = nullptr;
  SAFEARRAY* readLoops = nullptr;
  ASSERT_EQ(Get<IQARNFgenArbitrarySequence>()->Retrieve(sequence, &readHandles, &readLoops), S_OK) << Description();
  EXPECT_EQ(RenderArray(readHandles), "I4{" + std::to_string(waveform) + ", " + std::to_string(waveform) + "}");
  // 65535 comes back unchanged as a loop count.
  EXPECT_EQ(RenderArray(readLoops), "I4{3, 65535}");
  SAFEARRAY* list = nullptr;
  ASSERT_EQ(Get<IQARNFgenArbitrarySequence>()->GetList(&list), S_OK);
  EXPECT_THAT(ArrayContents<std::int32_t>(list), ::testing::Contains(sequence));
  // The test owns all five arrays: the two it passed to Create and the three the getters handed
  // out.
  for (SAFEARRAY* array : {handles, loops, readHandles, readLoops, list}) {
    SafeArrayDestroy(array);
  }
}

// Refused arrays are refused before anything reaches the card.
TEST_F(Arrays, AnUnsuitableOrNullWaveformIsRefusedUnsent) {
  // Three refused forms: a 2×2 array of doubles (two dimensions), a one-dimensional array of VT_I4
  // integers where doubles are needed, and a null array.
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_R8, 2, bounds);
  SAFEARRAY* numbers = MakeArray<std::int32_t>({1, 2});
  SAFEARRAY* none = nullptr;
  for (SAFEARRAY** data : {&square, &numbers, &none}) {
    // Starts at a sentinel, so the check below shows the handle was written to 0 and not just left
    // alone.
    LONG handle = kLongSentinel;
    EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->Create(data, &handle), E_INVALIDARG);
    EXPECT_EQ(handle, 0);  // as the COM face cleared it
  }
  // Nothing reached the card for any of the three.
  EXPECT_THAT(Sent(), IsEmpty());
  SafeArrayDestroy(square);
  SafeArrayDestroy(numbers);
}

// A null loop-count array passes the COM face and is refused by the implementation with the
// driver's HRESULT and a count-mismatch message; an array of doubles for the loops is refused
// earlier, with E_INVALIDARG.
TEST_F(Arrays, ASequenceWithoutLoopCountsIsRefusedByTheImplementationUnsent) {
  SAFEARRAY* handles = MakeArray<std::int32_t>({1, 2, 3});
  SAFEARRAY* none = nullptr;
  LONG sequence = kLongSentinel;
  EXPECT_EQ(Get<IQARNFgenArbitrarySequence>()->Create(&handles, &none, &sequence), static_cast<HRESULT>(0x80044002));
  EXPECT_THAT(Description(), ::testing::HasSubstr("does not match the number of loop count array"));
  // Cleared from the sentinel by the first refusal; the second call's output is not checked.
  EXPECT_EQ(sequence, 0);
  SAFEARRAY* reals = MakeArray<double>({1.0, 2.0, 3.0});
  EXPECT_EQ(Get<IQARNFgenArbitrarySequence>()->Create(&handles, &reals, &sequence), E_INVALIDARG);
  // Neither refusal sent anything to the card.
  EXPECT_THAT(Sent(), IsEmpty());
  SafeArrayDestroy(handles);
  SafeArrayDestroy(reals);
}

// The inputs start at lower bounds 1 and 7, yet the coefficients come back from 0, and there are
// two of them for the 2 passed.
TEST_F(Arrays, AFitOfTwoListsComesBackAtLowerBoundZero) {
  SAFEARRAY* dac = MakeArray<double>({0, 1, 2, 3, 4}, 1);
  SAFEARRAY* measured = MakeArray<double>({1, 3, 5, 7, 9}, 7);
  SAFEARRAY* coefficient = nullptr;
  ASSERT_EQ(Get<IQARNFgenCalibration>()->LinearFit(&dac, &measured, 2, &coefficient), S_OK) << Description();
  LONG lower = -1;
  // Set to -1 beforehand, so reading 0 shows the bound was actually read.
  SafeArrayGetLBound(coefficient, 1, &lower);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(ArrayContents<double>(coefficient).size(), 2u);
  for (SAFEARRAY* array : {dac, measured, coefficient}) {
    SafeArrayDestroy(array);
  }
}

// A null Dac still sends the fit (with two empty lists); the card's refusal
// is the result and Coefficient stays the caller's.
TEST_F(Arrays, AFitWithANullArrayStillReachesTheCard) {
  // Only Measured is given; the fit is still sent, which is why exactly one function id is
  // expected.
  SAFEARRAY* none = nullptr;
  SAFEARRAY* measured = MakeArray<double>({1, 3});
  SAFEARRAY* callers = MakeArray<double>({42.0}, 5);
  // The caller's own array; it must be the same pointer after the refusal, so the test still frees
  // it itself.
  SAFEARRAY* coefficient = callers;
  EXPECT_EQ(Get<IQARNFgenCalibration>()->LinearFit(&none, &measured, 4, &coefficient),
            static_cast<HRESULT>(0x80044002));
  EXPECT_EQ(coefficient, callers);
  EXPECT_THAT(Sent(), ::testing::ElementsAre(0x6005Du));
  SafeArrayDestroy(measured);
  SafeArrayDestroy(callers);
}

// ---------------------------------------------------------------- calibration password

std::filesystem::path TempFile(const std::string& name) {
  // The process id in the name keeps test processes that run at the same time from sharing one log
  // file.
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".log");
}

// The log is closed before it is read, so everything the save wrote is in the file; the password
// must show only as asterisks and its digits nowhere at all.
TEST_F(MembersOnEmulator, ACalibrationSaveReachesTheCardWithThePasswordMaskedInTheCallLog) {
  const std::filesystem::path log = TempFile("qarn-driver-members-calibration");
  ASSERT_EQ(Get<IQARNFgenPlatform>()->OpenLogFile(Bstr::FromUtf8(log.string()).Get(), Bstr(u"w").Get()), S_OK)
      << Description();
  EXPECT_EQ(Get<IQARNFgenCalibration>()->Save(3, kCalibrationPassword), S_OK) << Description();
  EXPECT_EQ(Get<IQARNFgenPlatform>()->CloseLogFile(), S_OK);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_THAT(text.str(), ::testing::HasSubstr("Password = ********"));
  EXPECT_THAT(text.str(), ::testing::Not(::testing::HasSubstr(std::to_string(kCalibrationPassword))));
  // Removed only when the test gets this far; a failed open returns before this line.
  std::filesystem::remove(log);
}

// ---------------------------------------------------------------- simulated and uninitialised

class SimulatedMembers : public ::testing::Test {
 protected:
  // Simulating with no emulator behind it; the card model is named in DriverSetup, in slot 1,
  // because there is no card to ask.
  void SetUp() override {
    ASSERT_EQ(driver_.Initialize("TCPIP0::127.0.0.1::inst0::INSTR", "Simulate=true, DriverSetup=Slots=(1=mq5400_7108)"),
              S_OK)
        << Description();
  }
  // Closed just as in the emulator fixture, before the driver object is destroyed.
  void TearDown() override { EXPECT_EQ(driver_.Get<IIviDriver>()->Close(), S_OK); }

  test::TempRegistry registry_;
  // Declared after the registry, so the registry outlives the driver object.
  DriverObject driver_;
};

// Stored configurations are refused when simulating; the description carries the status that
// caused it as lowercase hex text.
TEST_F(SimulatedMembers, StoredConfigurationsAreRefused) {
  EXPECT_EQ(driver_.Get<IQARNFgenConfiguration>()->Save(Bstr(u"setup").Get()), static_cast<HRESULT>(0x80044002));
  EXPECT_THAT(Description(), ::testing::HasSubstr("0xffff401b"));
}

// Each limit starts at a sentinel, so a reading of 0 shows the getter wrote the value.
// AsyncAdvance starts at a boolean sentinel and must come back VARIANT_FALSE.
TEST_F(SimulatedMembers, TheStateIsConfigurationAndTheLimitsAreZero) {
  QARNFgenStateEnum state{};
  EXPECT_EQ(driver_.Get<IQARNFgenPlatform>()->get_State(&state), S_OK);
  EXPECT_EQ(state, 1000);
  const auto waveforms = driver_.Get<IQARNFgenArbitraryWaveform>();
  const auto sequences = driver_.Get<IQARNFgenArbitrarySequence>();
  using Limit = std::function<HRESULT(LONG*)>;
  const std::vector<Limit> limits = {
      [&](LONG* v) { return waveforms->get_NumberWaveformsMax(v); },
      [&](LONG* v) { return waveforms->get_Quantum(v); },
      [&](LONG* v) { return waveforms->get_SizeMax(v); },
      [&](LONG* v) { return waveforms->get_SizeMin(v); },
      [&](LONG* v) { return sequences->get_LengthMax(v); },
      [&](LONG* v) { return sequences->get_LengthMin(v); },
      [&](LONG* v) { return sequences->get_LoopCountMax(v); },
      [&](LONG* v) { return sequences->get_NumberSequencesMax(v); },
  };
  for (const Limit& limit : limits) {
    LONG value = kLongSentinel;
    EXPECT_EQ(limit(&value), S_OK);
    EXPECT_EQ(value, 0);
  }
  VARIANT_BOOL advance = kBoolSentinel;
  EXPECT_EQ(sequences->get_AsyncAdvance(Bstr(u"CH1").Get(), &advance), S_OK);
  EXPECT_EQ(advance, VARIANT_FALSE);
}

// The object is never initialised, so neither Close nor the emulator is involved; both log-file
// members fail with the same HRESULT, and the description is read after the first.
TEST(UninitialisedMembers, TheLogFileMembersAreRefusedByTheImplementation) {
  const test::TempRegistry registry;
  const DriverObject driver;
  EXPECT_EQ(driver.Get<IQARNFgenPlatform>()->OpenLogFile(Bstr(u"x.log").Get(), Bstr(u"w").Get()),
            static_cast<HRESULT>(0x8004701D));
  EXPECT_EQ(Description(), "QARNFgen: A connection to the instrument has not been established.");
  EXPECT_EQ(driver.Get<IQARNFgenPlatform>()->CloseLogFile(), static_cast<HRESULT>(0x8004701D));
}

}  // namespace
}  // namespace qarn::test
