#pragma once
// The members of the waveform and sequence groups that take arrays, each
// around its one operation. Create reads its input arrays into lists and
// stores the returned handle; Retrieve and GetList hand the operation empty
// lists and turn each filled list into a new array, in parameter order,
// stopping at the first that cannot be built (nothing is built after a
// throw). An input array present but not one-dimensional of the member's
// element type is refused before anything is called. Waveform samples are
// not copied into lists: Create hands the operation the caller's array as it
// is, Retrieve has the samples put straight into the new array.

#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "driver/arrays/SafeArraySampleSink.h"
#include "driver/members/ArrayMember.h"
#include "framework/errors/Messages.h"

namespace qarn::driver::procedures {

// Waveform Create(Data, val). A null Data is refused like an unreadable one:
// an empty waveform is never what the caller sent.
struct CreateWaveform {
  template <class Row, class D>
  static HRESULT Run(D& driver, SAFEARRAY** data, LONG* val) {
    if (*data == nullptr || Refused<double>(*data)) {
      return E_INVALIDARG;
    }
    return WithRecord<Row>(driver, [&](auto& group) {
      // The samples are read where they lie, held for the call; an array
      // whose data cannot be had goes down as no samples.
      const SafeArrayElements<double> samples(*data);
      const std::size_t count = SUCCEEDED(samples.Status()) ? (*data)->rgsabound[0].cElements : 0;
      *val = group.CreateFrom(std::span<const double>(samples.Data(), count));
      return S_OK;
    });
  }
};

// Sequence Create(WfmHandle, LoopCount, val): LoopCount is read only when
// WfmHandle was read whole; the implementation's list checks decide.
struct CreateSequence {
  template <class Row, class D>
  static HRESULT Run(D& driver, SAFEARRAY** handles, SAFEARRAY** loopCounts, LONG* val) {
    if (Refused<std::int32_t>(*handles) || Refused<std::int32_t>(*loopCounts)) {
      return E_INVALIDARG;
    }
    return WithRecord<Row>(driver, [&](auto& group) {
      const ArrayReading<std::int32_t> handleList = SafeArrayToVector<std::int32_t>(*handles);
      ArrayReading<std::int32_t> loopList;
      if (SUCCEEDED(handleList.status)) {
        loopList = SafeArrayToVector<std::int32_t>(*loopCounts);
      }
      *val = (group.*Row::kOperation)(handleList.list, loopList.list);
      return S_OK;
    });
  }
};

// Waveform Retrieve(Handle, Data).
struct RetrieveWaveform {
  template <class Row, class D>
  static HRESULT Run(D& driver, LONG handle, SAFEARRAY** data) {
    return WithRecord<Row>(driver, [&](auto& group) {
      SafeArraySampleSink samples;
      try {
        group.RetrieveInto(handle, samples);
      } catch (const std::bad_alloc&) {
        // The array could not be made or grown: as when it cannot be built.
        return driver.ReportError(framework::messages::kOutOfMemory);
      }
      return samples.Store(driver, data);
    });
  }
};

// GetList(Handles) of either group.
struct HandleList {
  template <class Row, class D>
  static HRESULT Run(D& driver, SAFEARRAY** handles) {
    return WithRecord<Row>(driver, [&](auto& group) {
      std::vector<std::int32_t> list;
      (group.*Row::kOperation)(list);
      return BuildArray(driver, list, handles);
    });
  }
};

// Sequence Retrieve(SequenceHandle, WaveformHandles, LoopCount): LoopCount
// is built only after WaveformHandles was.
struct RetrieveSequence {
  template <class Row, class D>
  static HRESULT Run(D& driver, LONG sequence, SAFEARRAY** waveformHandles, SAFEARRAY** loopCounts) {
    return WithRecord<Row>(driver, [&](auto& group) {
      std::vector<std::int32_t> handles;
      std::vector<std::int32_t> loops;
      (group.*Row::kOperation)(sequence, handles, loops);
      const HRESULT first = BuildArray(driver, handles, waveformHandles);
      return FAILED(first) ? first : BuildArray(driver, loops, loopCounts);
    });
  }
};

}  // namespace qarn::driver::procedures
