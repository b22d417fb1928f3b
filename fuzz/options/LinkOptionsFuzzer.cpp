// Arbitrary option texts and resource names through Initialize's parsing.
//
// Input: one flags byte, then the option text, a NUL, and the resource name.
// The session always simulates, so no socket is opened; the non-simulated
// slot list is read separately, and only when a list is given (no scan).
// Log files named by the text are opened inside a folder of our own, and a
// text with a "/" is skipped, so that no path outside it is ever touched.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "link/session/LinkSession.h"
#include "link/session/OptionText.h"
#include "link/session/ResourceNames.h"
#include "link/session/SlotList.h"

namespace {

using namespace qarn::link;

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

void EmptyFolder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckRecords(LinkStatus result, const std::vector<ModuleRecord>& records, bool requireNames) {
  if (result != status::kSuccess) {
    Require(records.empty());
    return;
  }
  std::vector<std::int32_t> slots;
  for (const ModuleRecord& record : records) {
    Require(record.slot % kSlotsPerMainframe != 0);
    Require(!requireNames || !record.id.empty());
    slots.push_back(record.slot);
  }
  std::sort(slots.begin(), slots.end());
  Require(std::adjacent_find(slots.begin(), slots.end()) == slots.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qarn-options-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
  Folder() = pattern;
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool defaultSlotAllowed = (data[0] & 1) != 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = input.find('\0');
  const std::string_view options = input.substr(0, nul);
  const std::string_view resource = nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);
  if (options.find('/') != std::string_view::npos) return 0;

  LinkSession session;
  std::vector<ModuleRecord> records;
  const LinkStatus result =
      session.InitializeLinkSession(6, resource, "simulate=true," + std::string(options), records, defaultSlotAllowed);
  CheckRecords(result, records, !defaultSlotAllowed);
  Require(result != status::kSuccess || session.GetSimulate());

  // The same text read as a connected session's slot list.
  const std::vector<std::string> hosts = ParseResourceNames(resource);
  OptionText driverSetup(options);
  driverSetup.Append(',');
  if (driverSetup.FindKey("slots") != OptionText::npos) {
    const LinkStatus listed = ParseSlots(session, driverSetup, hosts, 6, false, false, records);
    CheckRecords(listed, records, false);
    for (const ModuleRecord& record : records) {
      Require(static_cast<std::size_t>(record.slot / kSlotsPerMainframe) < hosts.size());
    }
  }

  if (OptionText(options).Text().find("log") != std::string::npos) {
    session.CloseLogs();
    EmptyFolder();
  }
  return 0;
}
