#pragma once
// The driver's message table, compiled in from res/messages, and the HRESULT
// and help context of each message.

#include <cstdint>
#include <span>

#include "compat/base/Types.h"
#include "framework/errors/MessageId.h"

namespace qarn::framework {

struct MessageRow {
  MessageId id;
  HRESULT hr;
  uint32_t helpContext;
  // "QARNFgen: ", the message with its "%1" to "%3" places, CR LF.
  const char* text;
};

struct MessageMapping {
  HRESULT hr;
  uint32_t helpContext;
};

std::span<const MessageRow> DriverMessageTable();
// Null for an id the table does not hold.
const MessageRow* FindMessage(MessageId id);
// E_UNEXPECTED with help context 0 for an id the table does not hold.
MessageMapping MessageHResultTable(MessageId id);

}  // namespace qarn::framework
