// A whole session with a function generator card through the driver's COM
// face, as a C++ client of the registered in-process server writes it:
// start COM, create "QARNFgen.QARNFgen", initialise on the card, identify,
// set outputs through the driver's and the class interfaces, play a
// standard and an arbitrary waveform, start and stop generation, read the
// error queue, self-test, reset, close.
//
//   qarn-com-example HOST
//
// HOST is the mainframe's address (a loopback address a qarn-emulator
// listens on); the card sits in slot 2. The driver must be registered
// (qarn-regsvr libqarnfgen.so) in the registry that QARN_REGISTRY_DIR names.

#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/automation/ErrorInfo.h"
#include "compat/automation/SafeArray.h"
#include "compat/base/Apartment.h"
#include "compat/base/Guid.h"
#include "compat/object/ComPtr.h"
#include "compat/text/Bstr.h"
#include "compat/text/SysString.h"
#include "interfaces/QARNFgenInterfaces.h"

namespace {

using qarn::compat::Bstr;
using qarn::compat::ComPtr;

// The description that the failing member left on the thread.
std::string ErrorText() {
  ComPtr<IErrorInfo> info;
  Bstr text;
  // GetErrorInfo gives S_FALSE when the thread holds no error object, so any result but S_OK, a
  // null object or a failed GetDescription falls back to the placeholder.
  if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info ||
      FAILED(info->GetDescription(text.ReleaseAndGetAddressOf()))) {
    return "(no error information)";
  }
  return text.ToUtf8();
}

// Runs one step, prints its line and, on a failure, the HRESULT and the
// error text; false when it failed.
bool Step(const std::string& what, const std::function<HRESULT(std::string&)>& step) {
  // Left empty by steps with nothing to show; an empty text prints the label with no colon.
  std::string shown;
  const HRESULT hr = step(shown);
  // FAILED only catches negative codes, so S_FALSE and other success codes print as successes.
  if (FAILED(hr)) {
    // Printed through uint32_t so a negative HRESULT shows as eight hex digits; std::dec puts the
    // stream back for later numbers.
    std::cout << "  " << what << " failed: 0x" << std::hex << static_cast<std::uint32_t>(hr) << std::dec << ' '
              << ErrorText() << '\n';
    return false;
  }
  std::cout << "  " << what << (shown.empty() ? "" : ": ") << shown << '\n';
  return true;
}

// Gets the object's Interface through QueryInterface with the id from IidOf; the returned ComPtr
// holds the reference and releases it when it goes out of scope.
template <class Interface>
ComPtr<Interface> As(IUnknown* object) {
  ComPtr<Interface> result;
  object->QueryInterface(qarn::compat::IidOf<Interface>(), reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()));
  return result;
}

// A text getter of the driver as one step.
template <class Interface, class Declaring>
void ShowText(const char* what, Interface* object, HRESULT (Declaring::*getter)(BSTR*)) {
  // Declaring lets the getter be declared on Interface or a base of it; the text is converted even
  // after a failed call, but Step prints it only on success.
  Step(what, [&](std::string& shown) {
    Bstr text;
    const HRESULT hr = (object->*getter)(text.ReleaseAndGetAddressOf());
    shown = text.ToUtf8();
    return hr;
  });
}

// The class interface IIviDriverIdentity gives the identity texts; the serial number needs the
// driver's own IQARNFgenPlatform, so the same object is queried twice.
void ShowIdentity(IUnknown* driver) {
  std::cout << "Identity\n";
  const ComPtr<IIviDriverIdentity> identity = As<IIviDriverIdentity>(driver);
  ShowText("driver", identity.Get(), &IIviDriverIdentity::get_Identifier);
  ShowText("revision", identity.Get(), &IIviDriverIdentity::get_Revision);
  ShowText("vendor", identity.Get(), &IIviDriverIdentity::get_Vendor);
  ShowText("manufacturer", identity.Get(), &IIviDriverIdentity::get_InstrumentManufacturer);
  ShowText("model", identity.Get(), &IIviDriverIdentity::get_InstrumentModel);
  ShowText("firmware revision", identity.Get(), &IIviDriverIdentity::get_InstrumentFirmwareRevision);
  const ComPtr<IQARNFgenPlatform> platform = As<IQARNFgenPlatform>(driver);
  ShowText("serial number", platform.Get(), &IQARNFgenPlatform::get_SerialNumber);
}

// channel is a BSTR owned by the caller and must stay alive through every step here.
void SetOutputs(IUnknown* driver, BSTR channel) {
  std::cout << "Outputs\n";
  const ComPtr<IQARNFgenOutput> output = As<IQARNFgenOutput>(driver);
  Step("channels", [&](std::string& shown) {
    LONG count = 0;
    const HRESULT hr = output->get_Count(&count);
    shown = std::to_string(count);
    return hr;
  });
  // Enabled is set through the driver's interface here and read back through the class interface
  // at the end.
  Step("CH1 on (IQARNFgenOutput)", [&](std::string&) { return output->put_Enabled(channel, VARIANT_TRUE); });
  const ComPtr<IIviFgenOutput> classOutput = As<IIviFgenOutput>(driver);
  Step("CH1 into 50 ohms (IIviFgenOutput)", [&](std::string&) { return classOutput->put_Impedance(channel, 50.0); });
  // Takes no channel, unlike the other output calls.
  Step("function output mode (IIviFgenOutput)",
       [&](std::string&) { return classOutput->put_OutputMode(IviFgenOutputModeFunction); });
  Step("CH1 enabled (IIviFgenOutput)", [&](std::string& shown) {
    VARIANT_BOOL enabled = VARIANT_FALSE;
    const HRESULT hr = classOutput->get_Enabled(channel, &enabled);
    // Any non-zero VARIANT_BOOL counts as yes, not only VARIANT_TRUE.
    shown = enabled != VARIANT_FALSE ? "yes" : "no";
    return hr;
  });
}

void PlayStandardWaveform(IUnknown* driver, BSTR channel) {
  std::cout << "Standard waveform\n";
  const ComPtr<IIviFgenStandardWaveform> waveform = As<IIviFgenStandardWaveform>(driver);
  // Arguments after the shape: amplitude 1.0 V, offset 0.0 V, frequency 1000 Hz, start phase 0
  // degrees.
  Step("CH1 sine, 1 V, 1 kHz",
       [&](std::string&) { return waveform->Configure(channel, IviFgenWaveformSine, 1.0, 0.0, 1000.0, 0.0); });
  Step("CH1 frequency", [&](std::string& shown) {
    double frequency = 0.0;
    const HRESULT hr = waveform->get_Frequency(channel, &frequency);
    // std::to_string uses six decimals, so 1000 Hz shows as 1000.000000 Hz.
    shown = std::to_string(frequency) + " Hz";
    return hr;
  });
}

// One period of a sine as the card's smallest waveform allows it.
void PlayArbitraryWaveform(IUnknown* driver) {
  std::cout << "Arbitrary waveform\n";
  const ComPtr<IQARNFgenArbitraryWaveform> waveform = As<IQARNFgenArbitraryWaveform>(driver);
  LONG samples = 0;
  // Without the minimum there is no sample count, so the whole waveform step stops.
  if (!Step("smallest waveform", [&](std::string& shown) {
        const HRESULT hr = waveform->get_SizeMin(&samples);
        shown = std::to_string(samples) + " samples";
        return hr;
      })) {
    return;
  }
  // At least 64 samples: a reported minimum of 16 gives 64, one of 200 gives 200.
  samples = samples < 64 ? 64 : samples;
  SAFEARRAY* data = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(samples));
  if (data == nullptr) {
    std::cout << "  no memory for the samples\n";
    return;
  }
  for (LONG i = 0; i < samples; ++i) {
    // One period with no repeated end point: with 64 samples, i = 16 gives sin(π/2) = 1 and the
    // last sample sits one step short of 2π.
    double value = std::sin(2.0 * std::numbers::pi * i / samples);
    SafeArrayPutElement(data, &i, &value);
  }
  LONG handle = 0;
  const bool created = Step("create", [&](std::string& shown) {
    // Create takes the array by SAFEARRAY**; the handle is shown even when the call failed.
    const HRESULT hr = waveform->Create(&data, &handle);
    shown = "handle " + std::to_string(handle);
    return hr;
  });
  // Destroyed on both paths; afterwards the waveform is referred to only by handle.
  SafeArrayDestroy(data);
  if (created) {
    // CH2 is configured only after a successful Create, with gain 1.0 and offset 0.0.
    const Bstr channel(u"CH2");
    Step("CH2 plays it", [&](std::string&) { return waveform->Configure(channel.Get(), handle, 1.0, 0.0); });
  }
}

void Generate(IUnknown* driver) {
  std::cout << "Generation\n";
  const ComPtr<IQARNFgen> fgen = As<IQARNFgen>(driver);
  // Generation is started and at once aborted; abort runs even when initiate failed.
  Step("initiate", [&](std::string&) { return fgen->InitiateGeneration(); });
  Step("abort", [&](std::string&) { return fgen->AbortGeneration(); });
}

// ErrorQuery and SelfTest: a code and a message text as one step.
void ShowReport(const char* what, IIviDriverUtility* utility, HRESULT (IIviDriverUtility::*report)(LONG*, BSTR*)) {
  Step(what, [&](std::string& shown) {
    LONG code = 0;
    // Starting at null leaves SysFreeString a no-op if the method never sets message.
    BSTR message = nullptr;
    const HRESULT hr = (utility->*report)(&code, &message);
    shown = std::to_string(code) + " \"" + Bstr(message).ToUtf8() + "\"";
    SysFreeString(message);
    return hr;
  });
}

void CheckInstrument(IUnknown* driver) {
  std::cout << "Utility\n";
  const ComPtr<IIviDriverUtility> utility = As<IIviDriverUtility>(driver);
  // ErrorQuery and SelfTest share the (LONG*, BSTR*) signature, which is why both fit ShowReport.
  ShowReport("error query", utility.Get(), &IIviDriverUtility::ErrorQuery);
  ShowReport("self-test", utility.Get(), &IIviDriverUtility::SelfTest);
  Step("reset", [&](std::string&) { return utility->Reset(); });
}

// Returns 0 only when creation, initialization and close succeed; the steps in between print
// failures but never change the result.
int RunSession(const std::string& host) {
  CLSID clsid{};
  ComPtr<IIviDriver> driver;
  std::cout << "Creating QARNFgen.QARNFgen\n";
  // The || short-circuits, so the object is only created once the class id is known.
  if (!Step("class id",
            [&](std::string& shown) {
              const HRESULT hr = CLSIDFromProgID(u"QARNFgen.QARNFgen", &clsid);
              shown = qarn::compat::FormatGuid(clsid);
              return hr;
            }) ||
      !Step("object", [&](std::string&) {
        // Loads the registered in-process server and asks first for IIviDriver, which carries
        // Initialize and Close; every other interface is queried later through As.
        return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IIviDriver,
                                reinterpret_cast<void**>(driver.ReleaseAndGetAddressOf()));
      })) {
    return 1;
  }
  const std::string resource = "TCPIP0::" + host + "::inst0::INSTR";
  std::cout << "Initialize " << resource << '\n';
  if (!Step("initialize", [&](std::string&) {
        // The temporary BSTRs live until the end of this full expression, covering the call; the
        // two flags ask for an ID query and no reset.
        return driver->Initialize(Bstr::FromUtf8(resource).Get(), VARIANT_TRUE, VARIANT_FALSE,
                                  Bstr(u"DriverSetup = Slots=(2)").Get());
      })) {
    return 1;
  }
  // Helpers get a plain IUnknown and query what they need, while driver keeps the owning reference
  // until RunSession returns.
  IUnknown* object = driver.Get();
  // One CH1 BSTR shared by the output and standard waveform steps, alive until RunSession returns.
  const Bstr channel(u"CH1");
  ShowIdentity(object);
  SetOutputs(object, channel.Get());
  PlayStandardWaveform(object, channel.Get());
  PlayArbitraryWaveform(object);
  Generate(object);
  CheckInstrument(object);
  std::cout << "Close\n";
  return Step("close", [&](std::string&) { return driver->Close(); }) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qarn-com-example HOST\n";
    return 2;
  }
  // COM must be running before CLSIDFromProgID and CoCreateInstance in RunSession.
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    std::cerr << "COM could not be started\n";
    return 1;
  }
  const int result = RunSession(argv[1]);
  // Every ComPtr is local to RunSession and already released here, as CoUninitialize requires.
  CoUninitialize();
  return result;
}
