/*
 * ParseSlots either cuts the "slots=(...)" text out of the DriverSetup part and reads it or, when
 * that key is absent, scans the hosts. SlotListReader splits the list at commas, reads each item
 * as a single slot or a range, checks it and appends one record per slot to its own vector. The
 * first refused item ends the read, and its text is reported through the session's error manager.
 * Duplicate slots are refused only after the whole list has been read. When simulating without a
 * default slot, unnamed modules are refused at the same point. records is cleared first and
 * receives the result only after every check passes.
 */
#include "link/session/SlotList.h"

#include <algorithm>
#include <string_view>

#include "link/session/LinkSession.h"
#include "link/text/NumberText.h"

namespace qarn::link {
namespace {

constexpr std::string_view kSlotsKey = "slots";

// Reads the items of one slot list into module records.
class SlotListReader {
 public:
  // errors and hosts are held by reference, so both must outlive the reader.
  SlotListReader(ErrorManager& errors, const std::vector<std::string>& hosts, std::int32_t cardType, bool simulate)
      : errors_(errors), hosts_(hosts), cardType_(cardType), simulate_(simulate) {}

  LinkStatus ReadList(std::string_view list) {
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const LinkStatus result = ReadItem(list.substr(0, comma));
      if (result != status::kSuccess) return result;
      list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return status::kSuccess;
  }

  std::vector<ModuleRecord>& Records() noexcept { return records_; }

 private:
  LinkStatus ReadItem(std::string_view item) {
    const std::size_t equals = item.find('=');
    // For "101-103=dmm" the slot text is "101-103" and the name is "dmm". Without "=", the name is
    // empty.
    const std::string_view name = equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
    const std::string_view slotText = item.substr(0, equals);
    const std::size_t dash = slotText.find('-');
    if (dash == std::string_view::npos) return ReadSingle(slotText, name);
    return ReadRange(slotText, dash, name);
  }

  LinkStatus ReadSingle(std::string_view slotText, std::string_view name) {
    const std::int32_t slot = ReadLeadingNumber(slotText);
    // A multiple of kSlotsPerMainframe is slot 0 of some mainframe, and it is refused.
    if (slot % kSlotsPerMainframe == 0) return Refuse(slotText);
    return AddSlots(slotText, slot, slot, name);
  }

  LinkStatus ReadRange(std::string_view slotText, std::size_t dash, std::string_view name) {
    const std::string_view firstText = slotText.substr(0, dash);
    const std::int32_t first = ReadLeadingNumber(firstText);
    const std::int32_t last = ReadLeadingNumber(slotText.substr(dash + 1));
    // A range must not start at slot 0 and must rise strictly, so "5-5" is refused. Both ends must
    // also fall on one mainframe by integer division. A refusal reports only the text before the
    // dash.
    const bool valid =
        first % kSlotsPerMainframe != 0 && first < last && first / kSlotsPerMainframe == last / kSlotsPerMainframe;
    if (!valid) return Refuse(firstText);
    return AddSlots(slotText, first, last, name);
  }

  // One record per slot from first to last, all on first's mainframe.
  LinkStatus AddSlots(std::string_view slotText, std::int32_t first, std::int32_t last, std::string_view name) {
    std::string host;
    // When simulating, no host is looked up and every record gets an empty host.
    if (!simulate_) {
      const auto index = static_cast<std::size_t>(first / kSlotsPerMainframe);
      if (index >= hosts_.size()) return Refuse(slotText);
      host = hosts_[index];
    }
    for (std::int32_t slot = first; slot <= last; ++slot) {
      records_.emplace_back(host, cardType_, slot, std::string(name));
      if (slot == last) break;  // last may be the largest int32
    }
    return status::kSuccess;
  }

  LinkStatus Refuse(std::string_view text) { return errors_.SetError(status::kIviUnknownOptionValue, text); }

  ErrorManager& errors_;
  const std::vector<std::string>& hosts_;
  const std::int32_t cardType_;
  const bool simulate_;
  std::vector<ModuleRecord> records_;
};

bool HasDuplicateSlot(const std::vector<ModuleRecord>& records) {
  std::vector<std::int32_t> slots;
  slots.reserve(records.size());
  for (const ModuleRecord& record : records) slots.push_back(record.slot);
  // Slot numbers already include the mainframe offset, so equal numbers mean the same slot on the
  // same mainframe.
  std::sort(slots.begin(), slots.end());
  return std::adjacent_find(slots.begin(), slots.end()) != slots.end();
}

// The text of the list: from after "slots=(" up to the first ")" after it,
// or to the end of the part. Removes "slots=" through that ")" from the part.
std::string TakeSlotList(OptionText& driverSetup, std::size_t key) {
  const std::string& text = driverSetup.Text();
  // Skips "slots" plus the two characters "=(", clamped to the text size.
  const std::size_t begin = std::min(key + kSlotsKey.size() + 2, text.size());
  const std::size_t close = text.find(')', begin);
  const std::size_t end = close == std::string::npos ? text.size() : close;
  std::string list = text.substr(begin, end - begin);
  // text refers to the part's own string, so list must be copied before Erase changes it. For
  // "slots=(1,2=dmm),x=1", list is "1,2=dmm" and ",x=1" stays in the part.
  driverSetup.Erase(key, close == std::string::npos ? text.size() : close + 1);
  return list;
}

LinkStatus ParseSlotList(LinkSession& session, std::string_view list, const std::vector<std::string>& hosts,
                         std::int32_t cardType, bool simulate, bool defaultSlotAllowed,
                         std::vector<ModuleRecord>& records) {
  ErrorManager& errors = session.GetErrorManager();
  SlotListReader reader(errors, hosts, cardType, simulate);
  const LinkStatus result = reader.ReadList(list);
  if (result != status::kSuccess) return result;
  // A duplicate is reported with the key text "slots", not with the slot number.
  if (HasDuplicateSlot(reader.Records())) return errors.SetError(status::kIviUnknownOptionValue, kSlotsKey);
  if (simulate && !defaultSlotAllowed) {
    const bool unnamed = std::any_of(reader.Records().begin(), reader.Records().end(),
                                     [](const ModuleRecord& record) { return record.id.empty(); });
    // This status is returned without a SetError text.
    if (unnamed) return status::kUnknownModuleType;
  }
  records = std::move(reader.Records());
  return status::kSuccess;
}

LinkStatus ScanForSlots(LinkSession& session, const std::vector<std::string>& hosts, std::int32_t cardType,
                        bool simulate, bool defaultSlotAllowed, std::vector<ModuleRecord>& records) {
  if (simulate) {
    if (!defaultSlotAllowed) return status::kSlotsRequiredWhenSimulating;
    // This is the one default record: empty host, slot 1 and no name.
    records.emplace_back(std::string{}, cardType, 1);
    return status::kSuccess;
  }
  std::vector<ModuleRecord> found;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    std::vector<ModuleRecord> cards;
    // A failure on any mainframe ends the scan and drops what earlier mainframes found.
    const LinkStatus result = session.GetConnectionManager().FindModules(hosts[i], cardType, cards);
    if (result != status::kSuccess) return result;
    // FindModules gives slots within its own mainframe. Adding index * kSlotsPerMainframe makes
    // them global, so slot 3 on the second host becomes kSlotsPerMainframe + 3.
    const auto offset = static_cast<std::int32_t>(i) * kSlotsPerMainframe;
    for (ModuleRecord& card : cards) found.emplace_back(hosts[i], card.type, card.slot + offset);
  }
  // Reached when there are no hosts, and also when every mainframe reports no cards of cardType.
  if (found.empty()) return session.GetErrorManager().SetError(status::kUnableToConnect, "No slots to connect to");
  records = std::move(found);
  return status::kSuccess;
}

}  // namespace

LinkStatus ParseSlots(LinkSession& session, OptionText& driverSetup, const std::vector<std::string>& hosts,
                      std::int32_t cardType, bool simulate, bool defaultSlotAllowed,
                      std::vector<ModuleRecord>& records) {
  // Cleared first so that every failure path leaves records empty.
  records.clear();
  const std::size_t key = driverSetup.FindKey(kSlotsKey);
  if (key == OptionText::npos) return ScanForSlots(session, hosts, cardType, simulate, defaultSlotAllowed, records);
  const std::string list = TakeSlotList(driverSetup, key);
  return ParseSlotList(session, list, hosts, cardType, simulate, defaultSlotAllowed, records);
}

}  // namespace qarn::link
