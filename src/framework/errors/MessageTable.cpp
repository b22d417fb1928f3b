/*
 * Holds the message rows as a constant array sorted by id and finds an id by binary search.
 */
#include "framework/errors/MessageTable.h"

#include <algorithm>

#include "compat/base/HResults.h"

namespace qarn::framework {
namespace {

constexpr MessageRow kRows[] = {
#include "framework/errors/MessageRows.inc"
};

constexpr bool IdsAscend() {
  for (std::size_t i = 1; i < std::size(kRows); ++i) {
    if (kRows[i - 1].id >= kRows[i].id) {
      return false;
    }
  }
  return true;
}
// Checked at compile time: ascending ids are what let FindMessage use lower_bound.
static_assert(std::size(kRows) == 52 && IdsAscend(), "message ids 1-41 and 45-55, in order");

}  // namespace

std::span<const MessageRow> DriverMessageTable() { return kRows; }

const MessageRow* FindMessage(MessageId id) {
  const auto found = std::lower_bound(std::begin(kRows), std::end(kRows), id,
                                      [](const MessageRow& row, MessageId key) { return row.id < key; });
  // lower_bound returns the first row whose id is not below the key, so the match must still be
  // checked; an id that falls between two rows lands on the larger one and yields null.
  return found != std::end(kRows) && found->id == id ? found : nullptr;
}

MessageMapping MessageHResultTable(MessageId id) {
  const MessageRow* row = FindMessage(id);
  return row != nullptr ? MessageMapping{row->hr, row->helpContext} : MessageMapping{E_UNEXPECTED, 0};
}

}  // namespace qarn::framework
