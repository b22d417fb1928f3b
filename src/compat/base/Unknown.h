#pragma once

// The root interface and the class factory. Interfaces are structs of pure
// virtual functions in the platform's slot order, without data or a virtual
// destructor, so their vtables line up with the platform's.

#include "compat/base/Guid.h"
#include "compat/base/Types.h"

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(BOOL fLock) = 0;
};

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

QARN_INTERFACE_ID(IUnknown, IID_IUnknown)
QARN_INTERFACE_ID(IClassFactory, IID_IClassFactory)
