// Initialize's option text: "Simulate=..., QueryInstrStatus=...,
// DriverSetup = ..." read into settings, log files and module records.
// Matching is done on the text with blanks removed and lower-cased; file
// paths are taken as the caller wrote them.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/session/LinkSession.h"
#include "link/session/OptionReaders.h"
#include "link/session/OptionText.h"
#include "link/session/ResourceNames.h"
#include "link/session/SlotList.h"

namespace qarn::link {
namespace {

constexpr std::string_view kDriverSetupKey = "driversetup";
constexpr std::string_view kDefaultLogMode = "w";
constexpr std::int32_t kDefaultLogLevel = 1;

// The option text split into its IVI part and its DriverSetup part, each
// also kept as split for messages and the settings.
struct SplitOptions {
  OptionText ivi;
  OptionText driverSetup;
  std::string iviAsSplit;
  std::string driverSetupAsSplit;
};

SplitOptions Split(std::string_view optionText) {
  const OptionText whole(optionText);
  const std::size_t key = whole.FindKey(kDriverSetupKey);
  SplitOptions split;
  split.ivi = whole.Slice(0, key);
  if (key != OptionText::npos) split.driverSetup = whole.Slice(key + kDriverSetupKey.size() + 1);
  split.iviAsSplit = split.ivi.Text();
  split.driverSetupAsSplit = split.driverSetup.Text();
  // Every value ends at a comma.
  split.ivi.Append(',');
  if (key != OptionText::npos) split.driverSetup.Append(',');
  return split;
}

// What the text asks for, before it becomes the session's settings.
struct ParsedOptions {
  bool queryInstrumentStatus = false;
  bool simulate = false;
  bool cache = true;
  bool individualRelayMode = false;
  std::vector<std::string> hosts;
  std::vector<ModuleRecord> records;
};

// Logs opened by one Initialize; closed again unless it succeeds.
class OpenedLogs {
 public:
  OpenedLogs() = default;
  OpenedLogs(const OpenedLogs&) = delete;
  OpenedLogs& operator=(const OpenedLogs&) = delete;
  ~OpenedLogs() {
    for (LogWriter* log : opened_) {
      if (log != nullptr) log->CloseLog();
    }
  }

  LinkStatus Open(LogWriter& log, const std::string& path, const std::string& mode) {
    const LinkStatus result = log.OpenLog(path, mode);
    if (result == status::kSuccess) opened_[count_++] = &log;
    return result;
  }

  void Keep() noexcept { opened_ = {}; }

 private:
  std::array<LogWriter*, 2> opened_{};
  std::size_t count_ = 0;
};

LinkStatus ReadIviBooleans(ErrorManager& errors, OptionText& ivi, ParsedOptions& parsed) {
  bool validatedOnly = false;
  const std::array<std::pair<std::string_view, bool*>, 6> keys{{
      {"queryinstrstatus", &parsed.queryInstrumentStatus},
      {"simulate", &parsed.simulate},
      {"cache", &parsed.cache},
      {"interchangecheck", &validatedOnly},
      {"rangecheck", &validatedOnly},
      {"recordcoercions", &validatedOnly},
  }};
  for (const auto& [key, value] : keys) {
    const LinkStatus result = ParseBoolOption(errors, key, ivi, *value);
    if (result != status::kSuccess) return result;
  }
  return status::kSuccess;
}

LinkStatus ReadHosts(std::string_view resourceName, ParsedOptions& parsed) {
  if (parsed.simulate) return status::kSuccess;
  parsed.hosts = ParseResourceNames(resourceName);
  const bool unknown =
      std::any_of(parsed.hosts.begin(), parsed.hosts.end(), [](const std::string& host) { return host.empty(); });
  return unknown ? status::kIviUnknownResource : status::kSuccess;
}

// Opens the log named by pathKey with the mode of modeKey ("w" by default).
// A key given with an empty path names no file.
LinkStatus ReadLogFile(OptionText& driverSetup, std::string_view pathKey, std::string_view modeKey, LogWriter& log,
                       OpenedLogs& opened, bool& named) {
  std::string path;
  named = ParseStringOption(pathKey, driverSetup, path, OptionValueForm::Original) && !path.empty();
  if (!named) return status::kSuccess;
  std::string mode(kDefaultLogMode);
  ParseStringOption(modeKey, driverSetup, mode);
  return opened.Open(log, path, mode);
}

LinkStatus ReadDriverSetupKeys(LinkSession& session, OptionText& driverSetup, ParsedOptions& parsed,
                               OpenedLogs& opened) {
  ErrorManager& errors = session.GetErrorManager();
  bool debugPrint = false;  // accepted; changes nothing
  LinkStatus result = ParseBoolOption(errors, "individualrelaymode", driverSetup, parsed.individualRelayMode);
  if (result == status::kSuccess) result = ParseBoolOption(errors, "debugprint", driverSetup, debugPrint);
  if (result != status::kSuccess) return result;

  bool named = false;
  result = ReadLogFile(driverSetup, "logfile", "logmode", session.GetLogWriter(), opened, named);
  if (result != status::kSuccess) return result;
  if (named) {
    std::int32_t logLevel = kDefaultLogLevel;  // accepted; changes nothing in what is logged
    ParseIntOption("loglevel", driverSetup, logLevel);
  }
  return ReadLogFile(driverSetup, "selftestlog", "selftestlogmode", session.GetSelfTestLogWriter(), opened, named);
}

// A part with anything but commas left over is refused with its text as split.
LinkStatus CheckLeftover(ErrorManager& errors, OptionText& part, const std::string& asSplit) {
  part.RemoveAll(',');
  if (part.Empty()) return status::kSuccess;
  return errors.SetError(status::kIviInvalidValue, asSplit, "Initialize", "optionsString");
}

}  // namespace

LinkStatus LinkSession::InitializeLinkSession(std::int32_t cardType, std::string_view resourceName,
                                              std::string_view optionText, std::vector<ModuleRecord>& records,
                                              bool defaultSlotAllowed) {
  records.clear();
  SplitOptions split = Split(optionText);
  ParsedOptions parsed;
  OpenedLogs opened;

  LinkStatus result = ReadIviBooleans(errors_, split.ivi, parsed);
  if (result == status::kSuccess) result = ReadHosts(resourceName, parsed);
  if (result == status::kSuccess) result = ReadDriverSetupKeys(*this, split.driverSetup, parsed, opened);
  if (result == status::kSuccess) {
    result = ParseSlots(*this, split.driverSetup, parsed.hosts, cardType, parsed.simulate, defaultSlotAllowed,
                        parsed.records);
  }
  if (result == status::kSuccess) result = CheckLeftover(errors_, split.ivi, split.iviAsSplit);
  if (result == status::kSuccess) result = CheckLeftover(errors_, split.driverSetup, split.driverSetupAsSplit);
  if (result != status::kSuccess) return result;

  ResetSessionOptions();
  options_.cache = parsed.cache;
  options_.driverSetup = split.driverSetupAsSplit;
  options_.ioResourceDescriptor = std::string(resourceName);
  options_.queryInstrumentStatus = parsed.queryInstrumentStatus;
  SetSimulate(parsed.simulate);
  options_.simulationLocked = parsed.simulate;
  if (parsed.records.size() == 1) options_.singleSlot = parsed.records.front().slot;
  options_.individualRelayMode = parsed.individualRelayMode;
  options_.moduleType = cardType;
  opened.Keep();
  records = std::move(parsed.records);
  return status::kSuccess;
}

}  // namespace qarn::link
