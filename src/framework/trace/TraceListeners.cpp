// Trace listeners: the classes of the trace-listener category, each told of
// every finished outermost record through IDispatch.

#include <array>
#include <vector>

#include "compat/activation/Activation.h"
#include "compat/automation/DispatchCall.h"
#include "compat/categories/ComponentCategories.h"
#include "compat/text/Bstr.h"
#include "framework/trace/TraceContext.h"
#include "framework/trace/TraceListenerCategory.h"
#include "framework/trace/TraceValueText.h"

namespace qarn::framework {
namespace {

constexpr ULONG kClassBatch = 64;

// The listener of one class, or none when it cannot be made or has no IDispatch.
compat::ComPtr<IDispatch> CreateListener(const CLSID& clsid) {
  compat::ComPtr<IUnknown> object;
  compat::ComPtr<IDispatch> listener;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                 reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())))) {
    object.As(&listener);
  }
  return listener;
}

}  // namespace

HRESULT TraceContext::LoadTraceListeners() {
  // Listeners of an earlier session go first, so no listener is told twice.
  listeners.clear();
  compat::ComPtr<ICatInformation> categories;
  HRESULT hr = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_ALL, IID_ICatInformation,
                                reinterpret_cast<void**>(categories.ReleaseAndGetAddressOf()));
  if (FAILED(hr)) {
    return hr;
  }
  compat::ComPtr<IEnumCLSID> classes;
  hr = categories->EnumClassesOfCategories(1, &CATID_QarnTraceListener, 0, nullptr, classes.ReleaseAndGetAddressOf());
  if (FAILED(hr)) {
    return hr;
  }
  std::array<CLSID, kClassBatch> batch{};
  ULONG fetched = 0;
  do {
    fetched = 0;
    hr = classes->Next(kClassBatch, batch.data(), &fetched);
    for (ULONG i = 0; i < fetched && SUCCEEDED(hr); ++i) {
      if (auto listener = CreateListener(batch[i])) {
        listeners.push_back(std::move(listener));
      }
    }
  } while (hr == S_OK && fetched == kClassBatch);
  return S_OK;
}

HRESULT TraceContext::FireTraceEvent(int32_t kind, std::string_view text) {
  const compat::Bstr session = compat::Bstr::FromUtf8(sessionName);
  const compat::Bstr record = compat::Bstr::FromUtf8(text);
  std::array<VARIANT, 4> arguments = {VariantOfType(VT_UI4), VariantOfType(VT_BSTR), VariantOfType(VT_I4),
                                      VariantOfType(VT_BSTR)};
  arguments[0].ulVal = processId;
  arguments[1].bstrVal = session.Get();
  arguments[2].lVal = kind;
  arguments[3].bstrVal = record.Get();
  // A copy: a listener that calls back into the driver may reload the list.
  const std::vector<compat::ComPtr<IDispatch>> called = listeners;
  for (const auto& listener : called) {
    // Failures of one listener do not stop the others.
    (void)compat::InvokeMethodByName(listener.Get(), u"OnTraceEvent", arguments, nullptr, LOCALE_USER_DEFAULT);
  }
  return S_OK;
}

void TraceContext::SendPendingTraceText() {
  if (listeners.empty()) {
    return;
  }
  // Taken out first: a listener that calls back into the driver may add more.
  std::string text;
  text.swap(pendingText);
  if (const std::size_t start = text.find('<'); start != std::string::npos) {
    FireTraceEvent(kTraceEventRecord, std::string_view(text).substr(start));
  }
}

}  // namespace qarn::framework
