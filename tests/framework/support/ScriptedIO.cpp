/*
 * Runs the scripted I/O object: each operation first consumes any raiser or failure set for its
 * name, and each is used only once. Writes and queries are logged, and each query takes the next
 * reply queued for its command.
 */
#include "framework/support/ScriptedIO.h"

#include "compat/base/HResults.h"

namespace qarn::test {

// The raiser is removed before it is called, so it fires only once even though it throws; a raiser
// that returns falls through to the failure check.
bool ScriptedIO::TakeFailure(const std::string& operation, HRESULT& hr) {
  if (const auto raiser = raisers_.find(operation); raiser != raisers_.end()) {
    void (*thrower)() = raiser->second;
    raisers_.erase(raiser);
    thrower();
  }
  const auto found = failures_.find(operation);
  if (found == failures_.end()) {
    return false;
  }
  hr = found->second;
  failures_.erase(found);
  return true;
}

HRESULT ScriptedIO::Open(std::string_view resourceDescriptor, framework::IInstrErrorPoller* poller,
                         framework::CErrorReporter*) {
  HRESULT hr = S_OK;
  if (TakeFailure("Open", hr)) {
    return hr;
  }
  opened_ = resourceDescriptor;
  poller_ = poller;
  open_ = true;
  return S_OK;
}

HRESULT ScriptedIO::Close() {
  HRESULT hr = S_OK;
  if (TakeFailure("Close", hr)) {
    return hr;
  }
  open_ = false;
  return S_OK;
}

HRESULT ScriptedIO::Write(std::string_view command) {
  HRESULT hr = S_OK;
  if (TakeFailure("Write " + std::string(command), hr)) {
    return hr;
  }
  writes_.emplace_back(command);
  return S_OK;
}

HRESULT ScriptedIO::Query(std::string_view command, int32_t timeoutMs, std::string& reply) {
  // The query is logged before the failure check, so failed queries also appear in Queries.
  queries_.push_back({std::string(command), timeoutMs});
  HRESULT hr = S_OK;
  if (TakeFailure("Query " + std::string(command), hr)) {
    return hr;
  }
  auto& queue = replies_[std::string(command)];
  // operator[] makes an empty queue for an unscripted command, which answers E_FAIL.
  if (queue.empty()) {
    return E_FAIL;
  }
  reply = queue.front();
  queue.pop_front();
  return S_OK;
}

}  // namespace qarn::test
