/*
 * Implements ComException, ThrowIfFailed and the mapping from the exception in flight back to an
 * HRESULT.
 */
#include "compat/base/ComException.h"

#include <cstdio>
#include <new>

#include "compat/base/HResults.h"

namespace qarn::compat {
namespace {
std::string DescribeHResult(HRESULT hr) {
  char text[32];
  std::snprintf(text, sizeof text, "HRESULT 0x%08X", static_cast<unsigned>(hr));
  return text;
}
}  // namespace

ComException::ComException(HRESULT hr, const std::string& what)
    : std::runtime_error(what.empty() ? DescribeHResult(hr) : what), hr_(hr) {}

ComException::~ComException() = default;

HRESULT ThrowIfFailed(HRESULT hr) {
  if (FAILED(hr)) {
    throw ComException(hr);
  }
  return hr;
}

HRESULT HResultFromCurrentException() noexcept {
  try {
    // Rethrows the active exception to sort it by type; with none in flight, throw; calls
    // std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const ComException& e) {
    // A ComException holding a success code still reports E_FAIL, so a thrown error never reads as
    // success.
    return FAILED(e.Result()) ? e.Result() : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace qarn::compat
