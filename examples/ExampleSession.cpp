// A whole session with a function generator card through the implementation's
// LibFgen interface: open, identify, switch an output on, start and stop
// generation, read the error queue, reset, self-test, close. A second, short
// session then opens the 4-channel card of the same mainframe.
//
//   qarn-example HOST
//
// HOST is the mainframe's address, for example the loopback address a
// qarn-emulator listens on; the 8-channel card sits in slot 2 and the
// 4-channel card in slot 5.

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "ArbitraryWaveformStep.h"
#include "StandardWaveformStep.h"
#include "fgen/interfaces/LibFgen.h"
#include "fgen/interfaces/LibFgenOutput.h"
#include "fgen/interfaces/LibInherentCapabilityIdentity.h"
#include "fgen/interfaces/LibInherentCapabilityUtility.h"
#include "link/status/QARNException.h"

namespace {

using qarn::fgen::LibFgen;
using qarn::link::LinkStatus;
using qarn::link::QARNException;

// Runs one step and prints how it went; false when it failed.
bool Step(const std::string& what, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const QARNException& failure) {
    std::cout << "  " << what << " failed: " << failure.message << '\n';
    return false;
  }
}

void ShowIdentity(LibFgen& fgen) {
  qarn::fgen::LibInherentCapabilityIdentity& identity = *fgen.Identity;
  std::cout << "Identity\n"
            << "  driver:            " << identity.Identifier.Get() << ", " << identity.Description.Get() << '\n'
            << "  vendor:            " << identity.Vendor.Get() << '\n'
            << "  supported models:  " << identity.SupportedInstrumentModels.Get() << '\n'
            << "  instrument:        " << identity.InstrumentManufacturer.Get() << ' ' << identity.InstrumentModel.Get()
            << '\n'
            << "  firmware revision: " << identity.InstrumentFirmwareRevision.Get() << '\n';
}

void EnableOutput(LibFgen& fgen, const char* channel) {
  Step(std::string("switching ") + channel + " on", [&] {
    fgen.Output->put_Enabled(channel, true);
    bool enabled = false;
    fgen.Output->get_Enabled(channel, &enabled);
    std::cout << "Output " << channel << " enabled: " << (enabled ? "yes" : "no") << '\n';
  });
}

void Generate(LibFgen& fgen) {
  Step("starting generation", [&] {
    fgen.InitiateGeneration();
    std::cout << "Generation started\n";
  });
  Step("stopping generation", [&] {
    fgen.AbortGeneration();
    std::cout << "Generation stopped\n";
  });
}

void ShowErrors(LibFgen& fgen) {
  Step("error query", [&] {
    std::int32_t code = 0;
    std::string message;
    fgen.Utility->ErrorQuery(&code, &message);
    std::cout << "Error query: 0x" << std::hex << static_cast<std::uint32_t>(code) << std::dec << " \"" << message
              << "\"\n";
  });
}

void ResetAndTest(LibFgen& fgen) {
  Step("reset", [&] {
    fgen.Utility->Reset();
    std::cout << "Reset done\n";
  });
  Step("self-test", [&] {
    std::int32_t result = -1;
    std::string message;
    fgen.Utility->SelfTest(&result, &message);
    std::cout << "Self-test: result " << result << ", \"" << message << "\"\n";
  });
}

// One session per card: the second card answers on its own slot.
bool ShowSecondCard(const std::string& resource) {
  const std::string options = "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(5)";
  const std::unique_ptr<LibFgen> fgen = qarn::fgen::CreateLibFgen();
  std::cout << "Initialize " << resource << " with \"" << options << "\"\n";
  if (!Step("Initialize", [&] { fgen->Initialize(resource, false, false, options); })) return false;
  Step("channels", [&] {
    const std::int32_t count = fgen->Output->Count.Get();
    std::cout << "Card in slot 5: " << fgen->Identity->InstrumentModel.Get() << ", " << count << " channels, the last "
              << fgen->Output->get_Name(count) << '\n';
  });
  EnableOutput(*fgen, "CH4");
  const bool closed = Step("Close", [&] { fgen->Close(); });
  std::cout << (closed ? "Closed; the card in slot 5 is released.\n" : "");
  return closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qarn-example HOST\n";
    return 2;
  }
  const std::string resource = std::string("TCPIP0::") + argv[1] + "::inst0::INSTR";
  // The driver talks to one function generator card: name its slot.
  const std::string options = "Simulate=False, QueryInstrStatus=False, DriverSetup = Slots=(2)";
  try {
    const std::unique_ptr<LibFgen> fgen = qarn::fgen::CreateLibFgen();
    std::cout << "Initialize " << resource << " with \"" << options << "\"\n";
    if (!Step("Initialize", [&] { fgen->Initialize(resource, true, false, options); })) return 1;
    ShowIdentity(*fgen);
    EnableOutput(*fgen, "CH1");
    ConfigureStandardWaveforms(*fgen);
    DownloadAndCompareWaveform(*fgen);
    Generate(*fgen);
    ShowErrors(*fgen);
    ResetAndTest(*fgen);
    const bool closed = Step("Close", [&] { fgen->Close(); });
    std::cout << (closed ? "Closed; the card is released.\n" : "");
    return closed && ShowSecondCard(resource) ? 0 : 1;
  } catch (const QARNException& failure) {
    std::cerr << "qarn-example: " << failure.message << '\n';
    return 1;
  }
}
