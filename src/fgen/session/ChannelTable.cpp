/*
 * Maps the card's channel names to 1-based indexes and back, using the table kept in the shared
 * ImpFgenState. BuildChannelTable must run first, because the lookups and SetSimulatedGeneration
 * throw a not-initialised status through the session until a table exists. Under simulation the
 * channel count comes from the module name through kModels rather than from the caller.
 */
#include "fgen/session/ChannelTable.h"

#include "fgen/member/StatusReport.h"
#include "fgen/session/ImpFgenState.h"
#include "link/session/LinkSession.h"

namespace qarn::fgen {
namespace {

struct ModelChannels {
  std::string_view moduleName;
  std::int32_t channelCount;
};

constexpr ModelChannels kModels[] = {
    {"mq5400_7108", 8},
    {"mq5400_7104", 4},
};

const ChannelTable& RequireTable(ImpFgenState& state) {
  if (!state.channelTable) ThrowStatus(state.Session(), link::status::kIviNotInitialized);
  return *state.channelTable;
}

}  // namespace

void BuildChannelTable(ImpFgenState& state, std::int32_t count) {
  link::LinkSession& session = state.Session();
  // E.g. a simulated "mq5400_7104" card gets four channels, whatever count was passed.
  if (session.GetConnectionManager().IsSimulationActive()) {
    count = ChannelCountFromModel(state, session.GetConnectionManager().GetModuleName(state.cardId));
  }
  // Names have one digit; a card claiming no channel or more than nine
  // answered nonsense.
  if (count < 1 || count > kMaxChannelCount) ThrowStatus(session, link::status::kIviUnexpectedResponse);
  // The table is built aside and moved in at the end, so a throw leaves the previous table in
  // place.
  ChannelTable table;
  for (std::int32_t index = 1; index <= count; ++index) table.emplace(ChannelNameOf(index), index);
  state.channelTable = std::move(table);
}

std::int32_t ChannelCountFromModel(ImpFgenState& state, std::string_view moduleName) {
  for (const ModelChannels& model : kModels) {
    if (model.moduleName == moduleName) return model.channelCount;
  }
  ThrowStatus(state.Session(), link::status::kUnknownModuleType);
}

std::int32_t ChannelIndexFromName(ImpFgenState& state, std::string_view channelName) {
  const ChannelTable& table = RequireTable(state);
  const auto found = table.find(channelName);
  if (found == table.end()) ThrowStatus(state.Session(), link::status::kIviUnknownChannelName);
  return found->second;
}

std::string ChannelNameFromIndex(ImpFgenState& state, std::int32_t index) {
  const ChannelTable& table = RequireTable(state);
  // The table holds exactly CH1 to CHsize, so the name is derived from the index: with four
  // channels, 3 gives "CH3" and 5 throws.
  if (index < 1 || index > static_cast<std::int64_t>(table.size())) {
    ThrowStatus(state.Session(), link::status::kIviUnknownChannelName);
  }
  return ChannelNameOf(index);
}

void SetSimulatedGeneration(ImpFgenState& state, bool on) {
  const auto count = static_cast<std::int32_t>(RequireTable(state).size());
  // operator[] adds any channel that is missing from the cache.
  for (std::int32_t index = 1; index <= count; ++index) state.caches.outputEnabled[ChannelNameOf(index)] = on;
}

}  // namespace qarn::fgen
