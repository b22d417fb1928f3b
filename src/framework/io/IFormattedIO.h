#pragma once
// The small formatted-I/O object a node talks to a text-command instrument
// through: open and close a resource, write a command, query a reply.

#include <cstdint>
#include <string>
#include <string_view>

#include "compat/base/Types.h"

namespace qarn::framework {

class CErrorReporter;
class IInstrErrorPoller;

class IFormattedIO {
 public:
  virtual HRESULT Open(std::string_view resourceDescriptor, IInstrErrorPoller* poller, CErrorReporter* reporter) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT Write(std::string_view command) = 0;
  // Writes the command and reads one reply within the time-out.
  virtual HRESULT Query(std::string_view command, int32_t timeoutMs, std::string& reply) = 0;

 protected:
  ~IFormattedIO() = default;
};

}  // namespace qarn::framework
