#pragma once
// A formatted-I/O object that plays a script: each query gets the next reply
// scripted for its command, writes are recorded, and any operation can be told
// to fail with a given HRESULT.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/io/IFormattedIO.h"

namespace qarn::test {

class ScriptedIO : public framework::IFormattedIO {
 public:
  struct Exchange {
    std::string command;
    int32_t timeoutMs = 0;
  };

  // The next query of the command answers reply.
  void Answer(const std::string& command, const std::string& reply) { replies_[command].push_back(reply); }
  // The next operation named ("Open", "Close", "Write <cmd>", "Query <cmd>")
  // returns hr instead.
  void Fail(const std::string& operation, HRESULT hr) { failures_[operation] = hr; }
  // The next operation named raises what thrower throws.
  void Raise(const std::string& operation, void (*thrower)()) { raisers_[operation] = thrower; }

  HRESULT Open(std::string_view resourceDescriptor, framework::IInstrErrorPoller* poller,
               framework::CErrorReporter* reporter) override;
  HRESULT Close() override;
  HRESULT Write(std::string_view command) override;
  HRESULT Query(std::string_view command, int32_t timeoutMs, std::string& reply) override;

  const std::vector<std::string>& Writes() const { return writes_; }
  const std::vector<Exchange>& Queries() const { return queries_; }
  const std::string& OpenedResource() const { return opened_; }
  bool IsOpen() const { return open_; }
  framework::IInstrErrorPoller* Poller() const { return poller_; }

 private:
  bool TakeFailure(const std::string& operation, HRESULT& hr);

  std::map<std::string, std::deque<std::string>> replies_;
  std::map<std::string, HRESULT> failures_;
  std::map<std::string, void (*)()> raisers_;
  std::vector<std::string> writes_;
  std::vector<Exchange> queries_;
  std::string opened_;
  bool open_ = false;
  framework::IInstrErrorPoller* poller_ = nullptr;
};

}  // namespace qarn::test
