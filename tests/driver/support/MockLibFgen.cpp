/*
 * Connects the mock's groups to the LibFgen base and tracks an open state that a non-negative
 * Initialize status sets, Close clears and get_Initialized reports.
 */
#include "driver/support/MockLibFgen.h"

namespace qarn::test {

MockLibFgen::MockLibFgen(MockRecorder& recorder) : recorder_(recorder) {
  Utility = &utility_;
  DriverOperation = &driverOperation_;
  Identity = &identity_;
  Output = &output_;
  Trigger = &trigger_;
  StandardWaveform = &standardWaveform_;
  Arbitrary = &arbitrary_;
  arbitrary_.Waveform = &waveform_;
  arbitrary_.Sequence = &sequence_;
  AM = &am_;
  FM = &fm_;
  Marker = &marker_;
  Calibration = &calibration_;
  Configuration = &configuration_;
  Platform = &platform_;
  Event = &event_;
}

LinkStatus MockLibFgen::Initialize(std::string_view resourceName, bool idQuery, bool reset) {
  return Opened(recorder_.Call("LibFgen.Initialize", resourceName, idQuery, reset));
}

LinkStatus MockLibFgen::Initialize(std::string_view resourceName, bool idQuery, bool reset,
                                   std::string_view optionString) {
  return Opened(recorder_.Call("LibFgen.Initialize(options)", resourceName, idQuery, reset, optionString));
}

LinkStatus MockLibFgen::Opened(LinkStatus status) {
  // Latches: a later failing Initialize leaves an open mock open.
  open = open || status >= 0;
  return status;
}

LinkStatus MockLibFgen::Close() {
  // Cleared before recording, so a Close told to throw still closes the mock.
  open = false;
  return recorder_.Call("LibFgen.Close");
}

LinkStatus MockLibFgen::get_Initialized(bool* val) {
  const LinkStatus status = recorder_.Call("LibFgen.get_Initialized", val);
  // Overwrites the flag Call just wrote through val; with fill off, val stays as given.
  if (recorder_.fill) {
    *val = open;
  }
  return status;
}

}  // namespace qarn::test
