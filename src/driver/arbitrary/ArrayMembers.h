#pragma once
// The waveform and sequence members with arrays: Create reads its input
// arrays into lists and stores the returned handle; Retrieve and GetList
// hand the operation empty lists and turn each filled list into a new
// array, in parameter order, stopping at the first that cannot be built.

#include <cstdint>
#include <vector>

#include "driver/members/ArrayConversions.h"
#include "driver/members/WithRecord.h"

namespace qarn::driver {

// Waveform Create. A null or unsuitable Data is refused before anything is
// sent: an empty waveform is not what the caller meant.
template <class Row, class D>
HRESULT CreateFromArrays(D& self, SAFEARRAY** data, LONG* val) {
  if (*data == nullptr || !AcceptableInput<double>(*data)) {
    return E_INVALIDARG;
  }
  return WithRecord(self, [&](link::QARNException&) {
    const ArrayRead<double> samples = SafeArrayToVector<double>(*data);
    *val = (GroupFor<Row>(self).*Row::operation)(samples.list);
    return S_OK;
  });
}

// Sequence Create. LoopCount is read only when WfmHandle was read whole; a
// list that could not be read goes down as far as it was read, and the
// implementation's list checks decide.
template <class Row, class D>
HRESULT CreateFromArrays(D& self, SAFEARRAY** handles, SAFEARRAY** loopCounts, LONG* val) {
  if (!AcceptableInput<std::int32_t>(*handles) || !AcceptableInput<std::int32_t>(*loopCounts)) {
    return E_INVALIDARG;
  }
  return WithRecord(self, [&](link::QARNException&) {
    const ArrayRead<std::int32_t> handleList = SafeArrayToVector<std::int32_t>(*handles);
    ArrayRead<std::int32_t> loopList;
    if (SUCCEEDED(handleList.status)) {
      loopList = SafeArrayToVector<std::int32_t>(*loopCounts);
    }
    *val = (GroupFor<Row>(self).*Row::operation)(handleList.list, loopList.list);
    return S_OK;
  });
}

// GetList of either group.
template <class Row, class D>
HRESULT ArraysFromLists(D& self, SAFEARRAY** handles) {
  return WithRecord(self, [&](link::QARNException&) {
    std::vector<std::int32_t> list;
    (GroupFor<Row>(self).*Row::operation)(list);
    return VectorToSafeArray(self, list, handles);
  });
}

// Waveform Retrieve: the samples.
template <class Row, class D>
HRESULT ArraysFromLists(D& self, LONG handle, SAFEARRAY** data) {
  return WithRecord(self, [&](link::QARNException&) {
    std::vector<double> samples;
    (GroupFor<Row>(self).*Row::operation)(handle, samples);
    return VectorToSafeArray(self, samples, data);
  });
}

// Sequence Retrieve: LoopCount is built only after WaveformHandles was.
template <class Row, class D>
HRESULT ArraysFromLists(D& self, LONG handle, SAFEARRAY** waveformHandles, SAFEARRAY** loopCounts) {
  return WithRecord(self, [&](link::QARNException&) {
    std::vector<std::int32_t> handles;
    std::vector<std::int32_t> loops;
    (GroupFor<Row>(self).*Row::operation)(handle, handles, loops);
    const HRESULT first = VectorToSafeArray(self, handles, waveformHandles);
    return FAILED(first) ? first : VectorToSafeArray(self, loops, loopCounts);
  });
}

}  // namespace qarn::driver
