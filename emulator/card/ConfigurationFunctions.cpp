// Stored configurations: the card's settings saved under a name, loaded back,
// listed and deleted.
#include <optional>
#include <string>
#include <vector>

#include "emulator/card/FunctionGroups.h"
#include "emulator/wire/Protocol.h"
#include "emulator/wire/Status.h"

namespace qarn::emu {
namespace {

constexpr std::size_t kNameLengthMax = 255;

Items Status(std::int32_t code) { return {Item::Int32(code)}; }

// A name travels with its terminating NUL; none inside it.
std::optional<std::string> NameOf(const Item& text) {
  const std::vector<std::uint64_t>& bytes = text.Elements();
  if (bytes.empty() || bytes.back() != 0) return std::nullopt;
  std::string name;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0) return std::nullopt;
    name.push_back(static_cast<char>(bytes[i]));
  }
  return name;
}

// The list joins names with ",", so a name holds none; nor ".", "/", blanks,
// control or non-ASCII bytes.
bool IsListable(const std::string& name) {
  if (name.empty() || name.size() > kNameLengthMax) return false;
  for (const char byte : name) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x21 || value > 0x7F || byte == ',' || byte == '.' || byte == '/') return false;
  }
  return true;
}

std::string JoinedNames(const CardState& card) {
  std::string joined;
  for (const auto& [name, settings] : card.configurations) {
    if (!joined.empty()) joined += ',';
    joined += name;
  }
  return joined;
}

// Status, count, names text (with its NUL), number list: it has to fit a frame.
bool ListFits(std::size_t count, std::size_t joinedLength) {
  return 4 + 4 + 4 + joinedLength + 1 + 4 + 4 * count <= kMaxPayload;
}

Items Save(CardState& card, const Call& call) {
  const std::optional<std::string> name = NameOf(call.args[0]);
  if (!name || !IsListable(*name)) return Status(status::kInvalidConfigName);
  if (card.configurations.contains(*name)) return Status(status::kConfigExists);
  const std::size_t joined = JoinedNames(card).size() + (card.configurations.empty() ? 0 : 1) + name->size();
  if (!ListFits(card.configurations.size() + 1, joined)) return Status(status::kErrorSavingConfig);
  card.configurations.emplace(*name, card.settings);
  return Status(status::kSuccess);
}

Items Load(CardState& card, const Call& call) {
  const std::optional<std::string> name = NameOf(call.args[0]);
  const auto found = name ? card.configurations.find(*name) : card.configurations.end();
  if (found == card.configurations.end()) return Status(status::kConfigNotFound);
  card.settings = found->second;
  return Status(status::kSuccess);
}

Items Delete(CardState& card, const Call& call) {
  const std::optional<std::string> name = NameOf(call.args[0]);
  if (!name || card.configurations.erase(*name) == 0) return Status(status::kConfigNotFound);
  return Status(status::kSuccess);
}

// Count, the names joined by "," in the card's order, and one number per
// configuration (its position, from 1).
Items List(CardState& card, const Call&) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t number = 1; number <= static_cast<std::int32_t>(card.configurations.size()); ++number) {
    numbers.push_back(number);
  }
  return {Item::Int32(status::kSuccess), Item::Int32(static_cast<std::int32_t>(numbers.size())),
          Item::Text(JoinedNames(card)), Item::Int32s(numbers)};
}

}  // namespace

void RegisterConfigurationFunctions(CardFunctions& card) {
  card.Add(0x60016, "%a1", "%4", Load);
  card.Add(0x60017, "%a1", "%4", Save);
  card.Add(0x60018, "%a1", "%4", Delete);
  card.Add(0x60019, "", "%4", [](CardState& state, const Call&) {
    state.configurations.clear();
    return Status(status::kSuccess);
  });
  card.Add(0x6001A, "", "%4 %4 %a1 %a4", List);
}

}  // namespace qarn::emu
