/*
 * Implements SAFEARRAY storage. Each array is one heap block holding a hidden Header with the
 * element type, then the descriptor with its cDims bounds, plus a separate data block. The public
 * functions check their arguments, then use Allocate, Free, CopyAll and the element helpers. These
 * choose per type whether an element is copied as bytes, as a duplicated BSTR, as a VARIANT copy
 * or with an extra interface reference. Bounds sit in the descriptor in reverse declaration order,
 * and both index vectors and the data layout follow descriptor order. cLocks, raised by
 * SafeArrayLock and SafeArrayAccessData, blocks SafeArrayDestroy and SafeArrayRedim.
 */
#include "compat/automation/SafeArray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "compat/automation/VarTypeInfo.h"
#include "compat/base/HResults.h"
#include "compat/debug/DebugCounters.h"
#include "compat/text/SysString.h"

namespace qarn::compat {
namespace {

// Stored just before the descriptor: the element type.
struct alignas(alignof(SAFEARRAY)) Header {
  // Read back by HeaderOf for the element type. The alignment keeps the descriptor that follows it
  // aligned.
  VARTYPE vt;
};

// Caps the data at 2 GiB; it also keeps every count times element size far from overflow.
constexpr uint64_t kMaxDataBytes = uint64_t{1} << 31;

Header* HeaderOf(SAFEARRAY* psa) noexcept {
  // Valid only for descriptors made by Allocate, which places the Header directly in front of
  // them.
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(psa) - sizeof(Header));
}

// The descriptor's bounds as a plain pointer: there are cDims of them,
// although the struct declares one.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) noexcept {
  return reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<char*>(psa) + offsetof(SAFEARRAY, rgsabound));
}

uint64_t ElementCount(SAFEARRAY* psa) noexcept {
  uint64_t count = 1;
  for (USHORT k = 0; k < psa->cDims; ++k) {
    count *= Bounds(psa)[k].cElements;
  }
  return count;
}

// Sets FADF_HAVEVARTYPE for every type, plus the flag naming the kind of element that needs
// freeing.
USHORT FeaturesFor(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    default: return FADF_HAVEVARTYPE;
  }
}

// Types whose elements must be freed or released one by one; all other types are plain bytes.
bool OwnsResources(VARTYPE vt) noexcept { return vt == VT_BSTR || vt == VT_VARIANT || IsInterfaceType(vt); }

// Checks every bound; the element count, or nothing when the array would be
// unusable (an upper bound beyond LONG) or too large.
bool CheckedElementCount(const SAFEARRAYBOUND* bounds, UINT cDims, std::size_t elementSize, uint64_t& count) noexcept {
  count = 1;
  for (UINT i = 0; i < cDims; ++i) {
    // int64_t so the sum cannot overflow. For example, lLbound 2147483000 with 1000 elements gives
    // 2147483999, which is refused. cElements 0 gives lLbound - 1, which is refused only for
    // INT32_MIN.
    const int64_t upper = int64_t{bounds[i].lLbound} + bounds[i].cElements - 1;
    if (upper > INT32_MAX || upper < INT32_MIN) {
      return false;
    }
    count *= bounds[i].cElements;
    // Checked after each multiply, so count is at most 2^31 before a ULONG factor and the uint64_t
    // product cannot wrap. With 8-byte elements the cap is 268435456 elements.
    if (count > kMaxDataBytes / elementSize) {
      return false;
    }
  }
  return true;
}

// Nulls the slot after freeing, so a later Free of the same slot finds nothing to release. Plain
// types are left as they are.
void ClearElement(VARTYPE vt, void* element) noexcept {
  if (vt == VT_BSTR) {
    auto* text = static_cast<BSTR*>(element);
    SysFreeString(*text);
    *text = nullptr;
  } else if (IsInterfaceType(vt)) {
    auto* unknown = static_cast<IUnknown**>(element);
    if (*unknown != nullptr) {
      (*unknown)->Release();
    }
    *unknown = nullptr;
  } else if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(element));
  }
}

// Copies an element into uninitialised storage.
HRESULT CopyElement(VARTYPE vt, std::size_t size, const void* source, void* target) noexcept {
  if (vt == VT_BSTR) {
    const BSTR text = *static_cast<const BSTR*>(source);
    // A null BSTR stays null, and only a failed allocation of a non-null one is an error. Copying
    // by length keeps embedded nulls.
    const BSTR copy = text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
    if (text != nullptr && copy == nullptr) {
      return E_OUTOFMEMORY;
    }
    *static_cast<BSTR*>(target) = copy;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    // The target is uninitialised, so it is made empty before VariantCopy writes into it.
    VariantInit(static_cast<VARIANT*>(target));
    return VariantCopy(static_cast<VARIANT*>(target), static_cast<const VARIANT*>(source));
  }
  // Interface pointers are copied as bytes and then given their own reference.
  std::memcpy(target, source, size);
  if (IsInterfaceType(vt) && *static_cast<IUnknown* const*>(source) != nullptr) {
    (*static_cast<IUnknown* const*>(source))->AddRef();
  }
  return S_OK;
}

// Offset in elements of the element at rgIndices (paired with the
// descriptor's bounds; the first one varies fastest).
HRESULT ElementOffset(SAFEARRAY* psa, const LONG* rgIndices, uint64_t& offset) noexcept {
  if (rgIndices == nullptr) {
    return E_INVALIDARG;
  }
  offset = 0;
  uint64_t stride = 1;
  for (USHORT k = 0; k < psa->cDims; ++k) {
    const SAFEARRAYBOUND bound = Bounds(psa)[k];
    const int64_t position = int64_t{rgIndices[k]} - bound.lLbound;
    // Each index is checked against its own dimension; for example, lLbound 1 with 4 elements
    // accepts 1 to 4.
    if (position < 0 || position >= int64_t{bound.cElements}) {
      return DISP_E_BADINDEX;
    }
    // The first descriptor entry varies fastest. With descriptor bounds {4,1},{3,0}, indices {2,1}
    // give 1 + 1*4 = 5.
    offset += static_cast<uint64_t>(position) * stride;
    stride *= bound.cElements;
  }
  return S_OK;
}

HRESULT ElementAddress(SAFEARRAY* psa, const LONG* rgIndices, void*& address) noexcept {
  if (psa == nullptr) {
    return E_INVALIDARG;
  }
  uint64_t offset = 0;
  const HRESULT hr = ElementOffset(psa, rgIndices, offset);
  if (SUCCEEDED(hr)) {
    address = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  }
  return hr;
}

HRESULT StoreElement(VARTYPE vt, void* element, void* value) noexcept {
  if (vt == VT_BSTR) {
    const auto text = static_cast<BSTR>(value);
    const BSTR copy = text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
    if (text != nullptr && copy == nullptr) {
      return E_OUTOFMEMORY;
    }
    // Freed only after the copy succeeded, so E_OUTOFMEMORY leaves the element unchanged.
    ClearElement(vt, element);
    *static_cast<BSTR*>(element) = copy;
    return S_OK;
  }
  if (IsInterfaceType(vt)) {
    auto* unknown = static_cast<IUnknown*>(value);
    // AddRef comes before the old reference is released, so storing the pointer already held
    // cannot destroy it in between.
    if (unknown != nullptr) {
      unknown->AddRef();
    }
    ClearElement(vt, element);
    *static_cast<IUnknown**>(element) = unknown;
    return S_OK;
  }
  // Every other type is read through value, so value must point at one.
  if (value == nullptr) {
    return E_INVALIDARG;
  }
  if (vt == VT_VARIANT) {
    return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
  }
  std::memcpy(element, value, ValueSizeOf(vt));
  return S_OK;
}

// Elements that own nothing may start unset, for a caller that writes them all.
SAFEARRAY* Allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound, bool zeroed = true) noexcept {
  const std::size_t elementSize = ValueSizeOf(vt);
  uint64_t count = 0;
  if (cDims == 0 || cDims > UINT16_MAX || rgsabound == nullptr || elementSize == 0 ||
      !CheckedElementCount(rgsabound, cDims, elementSize, count)) {
    return nullptr;
  }
  const std::size_t descriptorSize = offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
  // calloc zeroes the Header and the descriptor, so cLocks starts at 0 and any field not set below
  // is 0.
  auto* block = static_cast<char*>(std::calloc(1, sizeof(Header) + descriptorSize));
  // An empty array gets no data block and pvData stays null. Zeroed data gives null strings and
  // interfaces and, for VARIANTs, VT_EMPTY.
  void* data = count == 0 ? nullptr : zeroed ? std::calloc(count, elementSize) : std::malloc(count * elementSize);
  // If either allocation fails, both are freed; freeing null does nothing.
  if (block == nullptr || (count != 0 && data == nullptr)) {
    std::free(block);
    std::free(data);
    return nullptr;
  }
  reinterpret_cast<Header*>(block)->vt = vt;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Header));
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesFor(vt);
  psa->cbElements = static_cast<ULONG>(elementSize);
  psa->pvData = data;
  for (UINT i = 0; i < cDims; ++i) {
    // Stored in reverse: declared bounds {3,0},{4,1} land in the descriptor as {4,1},{3,0}.
    Bounds(psa)[cDims - 1 - i] = rgsabound[i];
  }
  debug::CountSafeArray(+1);
  return psa;
}

void Free(SAFEARRAY* psa) noexcept {
  // Only resource-owning types need a pass over the elements; the data is freed as one block
  // either way.
  const VARTYPE vt = HeaderOf(psa)->vt;
  if (OwnsResources(vt)) {
    const uint64_t count = ElementCount(psa);
    for (uint64_t i = 0; i < count; ++i) {
      ClearElement(vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
    }
  }
  std::free(psa->pvData);
  std::free(HeaderOf(psa));
  debug::CountSafeArray(-1);
}

HRESULT CopyAll(SAFEARRAY* source, SAFEARRAY* target) noexcept {
  const VARTYPE vt = HeaderOf(source)->vt;
  const uint64_t count = ElementCount(source);
  // Plain types copy in one memcpy, since the target from Allocate has the same size.
  if (!OwnsResources(vt) && !IsInterfaceType(vt)) {
    if (count != 0) {
      std::memcpy(target->pvData, source->pvData, count * source->cbElements);
    }
    return S_OK;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const std::size_t offset = i * source->cbElements;
    const HRESULT hr = CopyElement(vt, source->cbElements, static_cast<char*>(source->pvData) + offset,
                                   static_cast<char*>(target->pvData) + offset);
    // The target's later elements are still zeroed from Allocate, so the caller's Free releases
    // only what was copied.
    if (FAILED(hr)) {
      return hr;
    }
  }
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVectorUnset(VARTYPE vt, LONG lLbound, ULONG cElements) noexcept {
  // Unzeroed storage would hold garbage pointers that Free would release, so owning types are
  // refused.
  if (OwnsResources(vt)) {
    return nullptr;
  }
  const SAFEARRAYBOUND bound = {cElements, lLbound};
  return Allocate(vt, 1, &bound, false);
}

SAFEARRAY* SafeArrayCreateVectorCopy(VARTYPE vt, LONG lLbound, ULONG cElements, const void* elements) noexcept {
  if (cElements != 0 && elements == nullptr) {
    return nullptr;
  }
  SAFEARRAY* psa = SafeArrayCreateVectorUnset(vt, lLbound, cElements);
  if (psa != nullptr && cElements != 0) {
    // This size cannot overflow because Allocate already capped the data at 2 GiB.
    std::memcpy(psa->pvData, elements, std::size_t{cElements} * psa->cbElements);
  }
  return psa;
}

}  // namespace qarn::compat

using namespace qarn::compat;

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) noexcept {
  return Allocate(vt, cDims, rgsabound);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) noexcept {
  const SAFEARRAYBOUND bound = {cElements, lLbound};
  return Allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) noexcept {
  if (psa == nullptr) {
    return S_OK;
  }
  // cLocks counts SafeArrayLock and SafeArrayAccessData calls not yet undone.
  if (psa->cLocks > 0) {
    return DISP_E_ARRAYISLOCKED;
  }
  Free(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) noexcept {
  if (psa == nullptr || ppsaOut == nullptr) {
    return E_INVALIDARG;
  }
  *ppsaOut = nullptr;
  const std::unique_ptr<SAFEARRAYBOUND[]> bounds(new (std::nothrow) SAFEARRAYBOUND[psa->cDims]);
  if (!bounds) {
    return E_OUTOFMEMORY;
  }
  for (USHORT d = 0; d < psa->cDims; ++d) {
    // Reversed back to declaration order, since Allocate reverses whatever it is given.
    bounds[d] = Bounds(psa)[psa->cDims - 1 - d];
  }
  SAFEARRAY* copy = Allocate(HeaderOf(psa)->vt, psa->cDims, bounds.get());
  if (copy == nullptr) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = CopyAll(psa, copy);
  if (FAILED(hr)) {
    Free(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) noexcept {
  if (psa == nullptr || psaboundNew == nullptr) {
    return E_INVALIDARG;
  }
  if (psa->cLocks > 0) {
    return DISP_E_ARRAYISLOCKED;
  }
  // Dimension 1 is the last in the descriptor; its elements lie furthest
  // apart, so the others keep their places.
  SAFEARRAYBOUND& first = Bounds(psa)[psa->cDims - 1];
  uint64_t slice = 1;
  // slice is the element count of one step of dimension 1: the product of all other dimensions.
  for (USHORT k = 0; k + 1 < psa->cDims; ++k) {
    slice *= Bounds(psa)[k].cElements;
  }
  const int64_t upper = int64_t{psaboundNew->lLbound} + psaboundNew->cElements - 1;
  // For example, a 3 by 4 array (dimension 1 has 3) made 5 by 4 gives slice 4, before 12 and count
  // 20. Elements 0 to 11 stay and 12 to 19 are new.
  const uint64_t count = slice * psaboundNew->cElements;
  // These are the same limits as CheckedElementCount. They are checked before anything is freed,
  // so E_INVALIDARG leaves the array as it was.
  if (upper > INT32_MAX || upper < INT32_MIN || count > kMaxDataBytes / psa->cbElements) {
    return E_INVALIDARG;
  }
  const VARTYPE vt = HeaderOf(psa)->vt;
  const uint64_t before = slice * first.cElements;
  char* data = static_cast<char*>(psa->pvData);
  // Dropped elements are freed before the block shrinks, while they can still be reached.
  if (count < before && OwnsResources(vt)) {
    for (uint64_t i = count; i < before; ++i) {
      ClearElement(vt, data + i * psa->cbElements);
    }
  }
  if (count == 0) {
    std::free(data);
    data = nullptr;
  } else if (count != before) {
    // realloc of a null block, from an array that was empty, acts as malloc.
    void* moved = std::realloc(data, count * psa->cbElements);
    if (moved == nullptr && count > before) {
      // Nothing has been changed yet when growing fails.
      return E_OUTOFMEMORY;
    }
    // A smaller block that could not be had: the larger one serves.
    data = moved != nullptr ? static_cast<char*>(moved) : data;
    if (count > before) {
      std::memset(data + before * psa->cbElements, 0, (count - before) * psa->cbElements);
    }
  }
  psa->pvData = data;
  // Only dimension 1's bound changes. Its lower bound may change too, which shifts the indices
  // without moving any data.
  first = *psaboundNew;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) noexcept { return psa == nullptr ? 0 : psa->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) noexcept { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) noexcept {
  if (psa == nullptr || pvt == nullptr) {
    return E_INVALIDARG;
  }
  *pvt = HeaderOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) noexcept {
  if (psa == nullptr || plLbound == nullptr) {
    return E_INVALIDARG;
  }
  if (nDim < 1 || nDim > psa->cDims) {
    return DISP_E_BADINDEX;
  }
  *plLbound = Bounds(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) noexcept {
  LONG lower = 0;
  // A null plUbound is passed on as null, so SafeArrayGetLBound returns E_INVALIDARG before
  // anything is written.
  const HRESULT hr = SafeArrayGetLBound(psa, nDim, plUbound == nullptr ? nullptr : &lower);
  if (SUCCEEDED(hr)) {
    *plUbound = static_cast<LONG>(int64_t{lower} + Bounds(psa)[psa->cDims - nDim].cElements - 1);
  }
  return hr;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) noexcept {
  void* element = nullptr;
  HRESULT hr = ElementAddress(psa, rgIndices, element);
  if (SUCCEEDED(hr)) {
    hr = pv == nullptr ? E_INVALIDARG : CopyElement(HeaderOf(psa)->vt, psa->cbElements, element, pv);
  }
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) noexcept {
  void* element = nullptr;
  HRESULT hr = ElementAddress(psa, rgIndices, element);
  if (SUCCEEDED(hr)) {
    hr = StoreElement(HeaderOf(psa)->vt, element, pv);
  }
  return hr;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) noexcept {
  if (ppvData == nullptr) {
    return E_INVALIDARG;
  }
  void* element = nullptr;
  const HRESULT hr = ElementAddress(psa, rgIndices, element);
  if (SUCCEEDED(hr)) {
    *ppvData = element;
  }
  return hr;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) noexcept {
  if (psa == nullptr) {
    return E_INVALIDARG;
  }
  // Not capped; each Lock needs a matching Unlock before the array can be destroyed.
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) noexcept {
  if (psa == nullptr) {
    return E_INVALIDARG;
  }
  // An unmatched unlock is refused rather than letting cLocks wrap around.
  if (psa->cLocks == 0) {
    return E_UNEXPECTED;
  }
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) noexcept {
  if (psa == nullptr || ppvData == nullptr) {
    return E_INVALIDARG;
  }
  // Counts as a lock, so destroy and redim refuse until SafeArrayUnaccessData.
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) noexcept { return SafeArrayUnlock(psa); }
