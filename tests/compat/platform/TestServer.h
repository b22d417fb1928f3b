#pragma once
// The interface and ids of the small COM server module that the tests build,
// register with qarn-regsvr and create through the registry.

#include "compat/base/Guid.h"
#include "compat/base/Unknown.h"

struct ITestCounter : IUnknown {
  virtual HRESULT Add(LONG amount) = 0;
  virtual HRESULT Get(LONG* total) = 0;
};

inline constexpr IID IID_ITestCounter = {0x6A1D3E20, 0x51B4, 0x4C0B, {0x9A, 0x7E, 0x21, 0x5D, 0x0C, 0x43, 0x8E, 0x11}};
inline constexpr CLSID CLSID_TestCounter = {
    0x6A1D3E21, 0x51B4, 0x4C0B, {0x9A, 0x7E, 0x21, 0x5D, 0x0C, 0x43, 0x8E, 0x11}};
inline constexpr const char* kTestCounterProgId = "Qarn.TestCounter.1";

QARN_INTERFACE_ID(ITestCounter, IID_ITestCounter)
