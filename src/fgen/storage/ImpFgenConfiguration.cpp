#include "fgen/storage/ImpFgenConfiguration.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fgen/member/ReceivedArray.h"
#include "fgen/member/SentArray.h"
#include "fgen/storage/ConfigurationNames.h"

namespace qarn::fgen {
namespace {

constexpr std::uint32_t kLoad = 0x60016;       // "%a1" name -> "%4"
constexpr std::uint32_t kSave = 0x60017;       // "%a1" name -> "%4"
constexpr std::uint32_t kDelete = 0x60018;     // "%a1" name -> "%4"
constexpr std::uint32_t kDeleteAll = 0x60019;  // "" -> "%4"
constexpr std::uint32_t kList = 0x6001A;       // "" -> "%4 %4 %a1 %a4"

// The card's list of stored configurations: the count, the names joined by
// ",", and one number per configuration (only their count is used, to check
// the names).
struct ConfigurationList {
  // A positive count needs both the names text and the number list.
  bool Complete() const { return names.Arrived() && numbers.Arrived(); }

  std::int32_t count = 0;
  ReceivedArray<char> names;
  ReceivedArray<std::int32_t> numbers;
};

// Sends the list request; the read's failure or the card's status.
LinkStatus RequestList(const CardAccess& card, ConfigurationList& list) {
  card.Send(kList, "");
  return card.Receive(kList, "%4 %4 %a1 %a4", &list.count, &list.names.count, &list.names.elements, &list.numbers.count,
                      &list.numbers.elements);
}

// 0xFFFF401A for a positive count without its names text or number list.
LinkStatus CheckComplete(LinkStatus status, const ConfigurationList& list) {
  return status >= 0 && list.count > 0 && !list.Complete() ? link::status::kConfigMapInconsistent : status;
}

}  // namespace

ImpFgenConfiguration::ImpFgenConfiguration(link::LinkSession& session, ImpFgenState& state)
    : CardOnlyAccess(session, state) {}

LinkStatus ImpFgenConfiguration::Exists(std::string_view name, bool* val) {
  constexpr const char* kTraceName = "ImpFgenConfiguration::Exists";
  Begin(kTraceName, Arg("ConfigurationName", name));
  CheckOutput(val, kTraceName);
  if (!IsValidConfigurationName(name)) ThrowStatus(Session(), link::status::kInvalidConfigName);
  ConfigurationList list;
  const LinkStatus status = RequestList(*this, list);
  ReportFailure(status);
  if (list.count <= 0) {
    *val = false;
    return Report(status);
  }
  ReportFailure(CheckComplete(status, list));
  std::vector<std::string> names;
  Tokenize(list.names.Text(), names, ",");
  if (names.size() != list.numbers.View().size()) ThrowStatus(Session(), link::status::kConfigMapInconsistent);
  *val = std::find(names.begin(), names.end(), name) != names.end();
  return Report(status);
}

LinkStatus ImpFgenConfiguration::get_Count(std::int32_t* val) {
  constexpr const char* kTraceName = "ImpFgenConfiguration::get_Count";
  Begin(kTraceName);
  CheckOutput(val, kTraceName);
  ConfigurationList list;
  const LinkStatus status = CheckComplete(RequestList(*this, list), list);
  if (status >= 0) *val = std::max(list.count, 0);
  return Report(status);
}

LinkStatus ImpFgenConfiguration::get_List(std::string* val) {
  constexpr const char* kTraceName = "ImpFgenConfiguration::get_List";
  Begin(kTraceName);
  CheckOutput(val, kTraceName);
  ConfigurationList list;
  const LinkStatus status = RequestList(*this, list);
  if (status >= 0) val->clear();  // also when the list then does not add up
  const LinkStatus checked = CheckComplete(status, list);
  if (checked >= 0 && list.count > 0) *val = list.names.Text();
  return Report(checked);
}

LinkStatus ImpFgenConfiguration::Delete(std::string_view name) {
  return SendName("ImpFgenConfiguration::Delete", kDelete, name);
}

LinkStatus ImpFgenConfiguration::DeleteAll() {
  Begin("ImpFgenConfiguration::DeleteAll");
  return Command(kDeleteAll, "");
}

LinkStatus ImpFgenConfiguration::Load(std::string_view name) {
  return SendName("ImpFgenConfiguration::Load", kLoad, name);
}

LinkStatus ImpFgenConfiguration::Save(std::string_view name) {
  return SendName("ImpFgenConfiguration::Save", kSave, name);
}

LinkStatus ImpFgenConfiguration::SendName(const char* traceName, std::uint32_t functionId,
                                          std::string_view name) const {
  Begin(traceName, Arg("ConfigurationName", name));
  SentText text(name);
  return Command(functionId, "%a1", &text.count, &text.elements);
}

}  // namespace qarn::fgen
