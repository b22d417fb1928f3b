// Capability interfaces on the emulated card: a setting written on one road
// and read back on the other, enumeration values without a class
// representation, and the arrays at the COM boundary (bounds, ownership,
// refused arrays unsent).

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "compat/automation/SafeArray.h"
#include "compat/debug/DebugCounters.h"
#include "compat/text/Bstr.h"
#include "emulator/card/CardState.h"
#include "framework/support/ErrorInfoReader.h"
#include "support/CardSamples.h"
#include "support/RegisteredDriver.h"

namespace qarn::test {
namespace {

constexpr HRESULT kNoClassValue = static_cast<HRESULT>(0x80044001);
constexpr HRESULT kClassValueNotSupported = static_cast<HRESULT>(0x80047013);
constexpr HRESULT kUnknownChannel = static_cast<HRESULT>(0x80047020);

IID ErrorInterface() {
  const std::optional<ThreadErrorInfo> info = TakeThreadErrorInfo();
  return info ? info->interfaceId : IID{};
}

// A one-dimensional array of the type with the given lower bound.
template <class T>
SAFEARRAY* MakeArray(VARTYPE type, LONG lower, const std::vector<T>& values) {
  // Makes a vector whose first element sits at index `lower`, so each value i is written at lower
  // + i. For example, lower 1 with three values fills indices 1, 2 and 3. Each value is copied
  // into a local first because SafeArrayPutElement takes a non-const pointer. No return code is
  // checked here.
  SAFEARRAY* array = SafeArrayCreateVector(type, lower, static_cast<ULONG>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    LONG index = lower + static_cast<LONG>(i);
    T value = values[i];
    SafeArrayPutElement(array, &index, &value);
  }
  return array;
}

template <class T>
std::vector<T> Contents(SAFEARRAY* array) {
  // Starting at 0 and -1 makes the loop run zero times unless the bound calls overwrite both
  // values. For a real vector, upper is lower + count - 1, so lower 3 with count 0 also gives no
  // elements.
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  std::vector<T> values;
  for (LONG i = lower; i <= upper; ++i) {
    T value{};
    SafeArrayGetElement(array, &i, &value);
    values.push_back(value);
  }
  return values;
}

LONG LowerBound(SAFEARRAY* array) {
  // The value stays -1 if the call writes nothing, so a failed read cannot pass for the expected
  // lower bound of 0.
  LONG lower = -1;
  SafeArrayGetLBound(array, 1, &lower);
  return lower;
}

class CapabilityTest : public DriverTest {
 protected:
  // Clearing the arbitrary memory makes the waveform and sequence lists start empty, which the
  // empty-list test relies on. Clearing the emulator log after opening means FunctionIds() holds
  // only requests made by the test body, which the "refused unsent" checks depend on.
  void SetUp() override {
    ASSERT_EQ(Open(), S_OK);
    ASSERT_EQ(Get<IQARNFgenArbitrary>()->ClearMemory(), S_OK);
    mainframe_.ClearLog();
  }

  std::vector<double> Samples() const { return std::vector<double>(64, 0.25); }

  // Create takes a SAFEARRAY**, so the address of the local copy is passed. The caller keeps its
  // own pointer and still destroys the array afterwards. The returned handle is 0 if Create never
  // wrote it.
  LONG CreateWaveform(SAFEARRAY* data) {
    LONG handle = 0;
    EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->Create(&data, &handle), S_OK);
    return handle;
  }

  compat::Bstr channel_ = compat::Bstr(u"CH1");
};

// The setting is written through the class interface and read through the driver interface, then
// the other way round. Both reads must return the last value written on either road.
TEST_F(CapabilityTest, ClassRoadAndDriverRoadShareTheCardsSetting) {
  const compat::ComPtr<IIviFgenStandardWaveform> classWaveform = Get<IIviFgenStandardWaveform>();
  const compat::ComPtr<IQARNFgenStandardWaveform> driverWaveform = Get<IQARNFgenStandardWaveform>();
  double read = 0.0;
  EXPECT_EQ(classWaveform->put_Frequency(channel_.Get(), 2500.0), S_OK);
  EXPECT_EQ(driverWaveform->get_Frequency(channel_.Get(), &read), S_OK);
  EXPECT_EQ(read, 2500.0);
  EXPECT_EQ(driverWaveform->put_Frequency(channel_.Get(), 4000.0), S_OK);
  EXPECT_EQ(classWaveform->get_Frequency(channel_.Get(), &read), S_OK);
  EXPECT_EQ(read, 4000.0);
  // A failure below names the driver's interface, on the class road too.
  const compat::Bstr unknown(u"CH99");
  // The call goes through IIviFgenOutput, yet the recorded error info must carry
  // IID_IQARNFgenOutput.
  EXPECT_EQ(Get<IIviFgenOutput>()->put_Impedance(unknown.Get(), 50.0), kUnknownChannel);
  EXPECT_EQ(ErrorInterface(), IID_IQARNFgenOutput);
}

TEST_F(CapabilityTest, BackplaneTriggerSourceHasNoClassValue) {
  const compat::ComPtr<IIviFgenTrigger> classTrigger = Get<IIviFgenTrigger>();
  const compat::ComPtr<IQARNFgenTrigger> driverTrigger = Get<IQARNFgenTrigger>();
  // 1000 is a valid driver trigger source but outside the class enumeration. The class setter
  // refuses it, and the empty log shows the refusal happens before any request.
  EXPECT_EQ(classTrigger->put_Source(channel_.Get(), static_cast<IviFgenTriggerSourceEnum>(1000)),
            kClassValueNotSupported);
  EXPECT_TRUE(mainframe_.FunctionIds().empty());
  EXPECT_EQ(driverTrigger->put_Source(channel_.Get(), static_cast<QARNFgenTriggerSourceEnum>(1000)), S_OK);
  // The output is primed with 7 so the check below proves the refusing getter overwrote it with 0
  // rather than leaving it as it was.
  IviFgenTriggerSourceEnum classSource = static_cast<IviFgenTriggerSourceEnum>(7);
  EXPECT_EQ(classTrigger->get_Source(channel_.Get(), &classSource), kNoClassValue);
  EXPECT_EQ(classSource, 0);
  QARNFgenTriggerSourceEnum driverSource = static_cast<QARNFgenTriggerSourceEnum>(7);
  EXPECT_EQ(driverTrigger->get_Source(channel_.Get(), &driverSource), S_OK);
  EXPECT_EQ(driverSource, 1000);
}

// The driver's own operation modes have no class value: the class getter
// refuses them with output 0, the driver getter reads them back.
TEST_F(CapabilityTest, DriverOperationModesHaveNoClassValue) {
  const compat::ComPtr<IIviFgenOutput> classOutput = Get<IIviFgenOutput>();
  const compat::ComPtr<IQARNFgenOutput> driverOutput = Get<IQARNFgenOutput>();
  // Each mode is set through the driver interface, then read on both roads. The class getter must
  // return kNoClassValue and 0, and the driver getter the mode itself.
  for (const QARNFgenOperationModeEnum mode : {QARNFgenOperationModeSequenced, QARNFgenOperationModeSingleStep}) {
    ASSERT_EQ(driverOutput->put_OperationMode(channel_.Get(), mode), S_OK) << mode;
    IviFgenOperationModeEnum classMode = static_cast<IviFgenOperationModeEnum>(7);
    EXPECT_EQ(classOutput->get_OperationMode(channel_.Get(), &classMode), kNoClassValue) << mode;
    EXPECT_EQ(classMode, 0) << mode;
    QARNFgenOperationModeEnum driverMode = QARNFgenOperationModeContinuous;
    EXPECT_EQ(driverOutput->get_OperationMode(channel_.Get(), &driverMode), S_OK) << mode;
    EXPECT_EQ(driverMode, mode);
  }
  // A mode that exists in the class enumeration round-trips through the class interface with S_OK.
  EXPECT_EQ(classOutput->put_OperationMode(channel_.Get(), IviFgenOperationModeBurst), S_OK);
  IviFgenOperationModeEnum classMode = IviFgenOperationModeContinuous;
  EXPECT_EQ(classOutput->get_OperationMode(channel_.Get(), &classMode), S_OK);
  EXPECT_EQ(classMode, IviFgenOperationModeBurst);
}

// Class values outside the class domain are refused before the driver
// member runs, so nothing reaches the card.
TEST_F(CapabilityTest, ClassValuesOutsideTheirDomainAreRefusedUnsent) {
  const compat::ComPtr<IIviFgenOutput> output = Get<IIviFgenOutput>();
  const compat::ComPtr<IIviFgenStandardWaveform> waveform = Get<IIviFgenStandardWaveform>();
  const compat::ComPtr<IIviFgenAM> am = Get<IIviFgenAM>();
  // Each case pairs a label, printed on failure, with a call that passes one value outside its
  // class enumeration.
  const struct {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"operation mode 1000",
       [&] { return output->put_OperationMode(channel_.Get(), static_cast<IviFgenOperationModeEnum>(1000)); }},
      {"operation mode 1001",
       [&] { return output->put_OperationMode(channel_.Get(), static_cast<IviFgenOperationModeEnum>(1001)); }},
      {"clock source 2",
       [&] { return output->put_ReferenceClockSource(static_cast<IviFgenReferenceClockSourceEnum>(2)); }},
      {"waveform 7", [&] { return waveform->put_Waveform(channel_.Get(), static_cast<IviFgenWaveformEnum>(7)); }},
      {"AM waveform 6", [&] { return am->put_InternalWaveform(static_cast<IviFgenAMInternalWaveformEnum>(6)); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), kClassValueNotSupported) << c.name;
    // Besides the return code, every refusal must leave error info with an interface id set.
    EXPECT_NE(ErrorInterface(), IID{}) << c.name;
  }
  EXPECT_TRUE(mainframe_.FunctionIds().empty());
  // 101 is in both domains and passes both ways.
  EXPECT_EQ(output->put_ReferenceClockSource(static_cast<IviFgenReferenceClockSourceEnum>(101)), S_OK);
  // The getter runs through the driver interface, so the class value 101 must come back unchanged
  // there.
  QARNFgenReferenceClockSourceEnum source = static_cast<QARNFgenReferenceClockSourceEnum>(0);
  EXPECT_EQ(Get<IQARNFgenOutput>()->get_ReferenceClockSource(&source), S_OK);
  EXPECT_EQ(source, 101);
}

TEST_F(CapabilityTest, WaveformFromAOneBasedArrayReadsBackInOrder) {
  std::vector<double> samples = Samples();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Gives distinct, increasing values 0, 1/64, ... 63/64, so any reordering or shift changes the
    // read-back.
    samples[i] = static_cast<double>(i) / 64.0;
  }
  SAFEARRAY* data = MakeArray(VT_R8, 1, samples);
  const LONG handle = CreateWaveform(data);
  // Reading the array after Create checks that the member neither changed nor freed the caller's
  // one-based array.
  EXPECT_EQ(Contents<double>(data), samples);  // the caller's array is left as it was
  SafeArrayDestroy(data);

  // Retrieve replaces the variable's array and leaves the old one alive.
  SAFEARRAY* old = MakeArray(VT_R8, 5, std::vector<double>{9.0});
  SAFEARRAY* variable = old;
  const std::int64_t before = compat::debug::LiveSafeArrayCount();
  EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->Retrieve(handle, &variable), S_OK);
  ASSERT_NE(variable, old);
  // Exactly one more live array means Retrieve allocated the new one and destroyed nothing. The
  // old array is still read below and destroyed by the test.
  EXPECT_EQ(compat::debug::LiveSafeArrayCount(), before + 1);
  EXPECT_EQ(LowerBound(variable), 0);
  const std::vector<double> back = Contents<double>(variable);
  ASSERT_EQ(back.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The samples are stored on the card as 16-bit integers, so the doubles come back only
    // approximately.
    EXPECT_NEAR(back[i], samples[i], 1e-4) << i;
  }
  EXPECT_EQ(Contents<double>(old), std::vector<double>{9.0});
  SafeArrayDestroy(variable);
  SafeArrayDestroy(old);
}

// Counts around the eight-at-a-time conversions' edges, and a megasample.
class WaveformSamplesThroughCom : public CapabilityTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WaveformSamplesThroughCom, ReachTheCardAndComeBackToTheByte) {
  const std::size_t count = GetParam();
  const std::vector<double> samples = AwkwardSamples(count);
  // From a caller's array of lower bound 3: read from its first element on.
  SAFEARRAY* data = SafeArrayCreateVector(VT_R8, 3, static_cast<ULONG>(count));
  // When count is 0 nothing is copied, so the data pointer of the empty vector is never used.
  if (count > 0) {
    std::memcpy(data->pvData, samples.data(), count * sizeof(double));
  }
  const LONG handle = CreateWaveform(data);
  SafeArrayDestroy(data);
  const std::vector<std::int16_t> stored = mainframe_.WithCard(kSlot, [&](emu::CardState& card) {
    const std::vector<std::int16_t>* item = card.waveforms.Find(handle);
    // The {-1} result for a missing handle keeps an absent waveform from matching the empty
    // expectation when count is 0.
    return item != nullptr ? *item : std::vector<std::int16_t>{-1};
  });
  // EXPECT_TRUE on == keeps gtest from printing both vectors on failure, which for a million
  // samples would be huge.
  EXPECT_TRUE(stored == CardSamples(samples));

  // Retrieve puts a new array of lower bound 0 in the variable; the
  // caller's array stays alive, unread, and the caller's to release.
  SAFEARRAY* old = MakeArray(VT_R8, 5, std::vector<double>{9.0});
  SAFEARRAY* variable = old;
  const std::int64_t before = compat::debug::LiveSafeArrayCount();
  ASSERT_EQ(Get<IQARNFgenArbitraryWaveform>()->Retrieve(handle, &variable), S_OK);
  ASSERT_NE(variable, nullptr);
  ASSERT_NE(variable, old);
  EXPECT_EQ(compat::debug::LiveSafeArrayCount(), before + 1);
  EXPECT_EQ(LowerBound(variable), 0);
  VARTYPE type = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(variable, &type), S_OK);
  EXPECT_EQ(type, VT_R8);
  // The element count must equal the number sent, including 0.
  ASSERT_EQ(variable->rgsabound[0].cElements, count);
  const std::vector<double> expected = ReadBackSamples(CardSamples(samples));
  // The expected doubles come from converting the card's integers back, so the comparison is
  // byte-exact rather than approximate. The count-0 case skips memcmp entirely.
  EXPECT_TRUE(count == 0 || std::memcmp(variable->pvData, expected.data(), count * sizeof(double)) == 0);
  EXPECT_EQ(Contents<double>(old), std::vector<double>{9.0});
  SafeArrayDestroy(variable);
  SafeArrayDestroy(old);
}

// Counts 0, 1, 7, 8 and 9 sit around a multiple of eight, and one million exercises a large
// transfer.
INSTANTIATE_TEST_SUITE_P(Counts, WaveformSamplesThroughCom, ::testing::Values(0, 1, 7, 8, 9, 1'000'000));

TEST_F(CapabilityTest, EmptyCardListsNoWaveformsAndNoSequences) {
  // Starting from null lets ASSERT_NE prove that GetList writes an array even when there is
  // nothing to list.
  SAFEARRAY* handles = nullptr;
  EXPECT_EQ(Get<IQARNFgenArbitraryWaveform>()->GetList(&handles), S_OK);
  ASSERT_NE(handles, nullptr);
  EXPECT_TRUE(Contents<LONG>(handles).empty());
  SafeArrayDestroy(handles);
  handles = nullptr;
  EXPECT_EQ(Get<IQARNFgenArbitrarySequence>()->GetList(&handles), S_OK);
  ASSERT_NE(handles, nullptr);
  EXPECT_TRUE(Contents<LONG>(handles).empty());
  SafeArrayDestroy(handles);
}

TEST_F(CapabilityTest, SequenceRetrievedAsCreated) {
  SAFEARRAY* data = MakeArray(VT_R8, 0, Samples());
  const LONG first = CreateWaveform(data);
  // The same caller array yields two separate waveforms with their own handles.
  const LONG second = CreateWaveform(data);
  SafeArrayDestroy(data);
  // Both input arrays are one-based, while the retrieved arrays are compared by content only, not
  // by bounds.
  SAFEARRAY* waveforms = MakeArray(VT_I4, 1, std::vector<LONG>{first, second});
  SAFEARRAY* loops = MakeArray(VT_I4, 1, std::vector<LONG>{3, 1});
  LONG sequence = 0;
  EXPECT_EQ(Get<IIviFgenArbitrarySequence>()->Create(&waveforms, &loops, &sequence), S_OK);
  SafeArrayDestroy(waveforms);
  SafeArrayDestroy(loops);
  SAFEARRAY* backWaveforms = nullptr;
  SAFEARRAY* backLoops = nullptr;
  EXPECT_EQ(Get<IQARNFgenArbitrarySequence>()->Retrieve(sequence, &backWaveforms, &backLoops), S_OK);
  EXPECT_EQ(Contents<LONG>(backWaveforms), (std::vector<LONG>{first, second}));
  EXPECT_EQ(Contents<LONG>(backLoops), (std::vector<LONG>{3, 1}));
  SafeArrayDestroy(backWaveforms);
  SafeArrayDestroy(backLoops);
}

// Arrays the card cannot take are refused before anything is sent: the
// wrong element type, two dimensions, no array at all.
TEST_F(CapabilityTest, UnfitInputArraysAreRefusedUnsent) {
  const compat::ComPtr<IQARNFgenArbitraryWaveform> waveform = Get<IQARNFgenArbitraryWaveform>();
  // The handle is primed with 7. After the last refused call it must read 0.
  LONG handle = 7;
  SAFEARRAY* longs = MakeArray(VT_I4, 0, std::vector<LONG>(64, 1));
  EXPECT_EQ(waveform->Create(&longs, &handle), E_INVALIDARG);
  SafeArrayDestroy(longs);
  // Each bound is {cElements 8, lLbound 0}, giving an 8 by 8 array of doubles that Create must
  // refuse for having two dimensions.
  const SAFEARRAYBOUND bounds[2] = {{8, 0}, {8, 0}};
  SAFEARRAY* square = SafeArrayCreate(VT_R8, 2, bounds);
  EXPECT_EQ(waveform->Create(&square, &handle), E_INVALIDARG);
  SafeArrayDestroy(square);
  SAFEARRAY* none = nullptr;
  EXPECT_EQ(waveform->Create(&none, &handle), E_INVALIDARG);
  EXPECT_EQ(handle, 0);
  EXPECT_TRUE(mainframe_.FunctionIds().empty());
}

TEST_F(CapabilityTest, LinearFitHandsBackANewArray) {
  // The points lie exactly on volts = 0.5 + 0.001 × dac; for example, 1000 maps to 1.5 and 4000 to
  // 4.5. A fit returning two coefficients should therefore give 0.5 and 0.001.
  SAFEARRAY* dac = MakeArray(VT_R8, 0, std::vector<double>{0.0, 1000.0, 2000.0, 3000.0, 4000.0});
  SAFEARRAY* volts = MakeArray(VT_R8, 0, std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5});
  SAFEARRAY* coefficients = nullptr;
  EXPECT_EQ(Get<IQARNFgenCalibration>()->LinearFit(&dac, &volts, 2, &coefficients), S_OK);
  ASSERT_NE(coefficients, nullptr);
  EXPECT_EQ(LowerBound(coefficients), 0);
  const std::vector<double> fit = Contents<double>(coefficients);
  ASSERT_EQ(fit.size(), 2u);
  EXPECT_NEAR(fit[0], 0.5, 1e-6);
  EXPECT_NEAR(fit[1], 0.001, 1e-9);
  // The output array is the caller's to destroy, and the input arrays remain the caller's as well.
  SafeArrayDestroy(coefficients);
  SafeArrayDestroy(dac);
  SafeArrayDestroy(volts);
}

}  // namespace
}  // namespace qarn::test
