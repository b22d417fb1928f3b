#pragma once
// Ids of the small modules that the loading tests build: one that finds the
// library it needs beside itself through $ORIGIN, one whose loading waits at
// a gate the test opens, and one whose registration fails.

#include "compat/base/Guid.h"

// Served by the $ORIGIN module: an ITestCounter whose total starts at
// kOriginHelperValue, the value its helper library gives.
inline constexpr CLSID CLSID_OriginCounter = {
    0x6A1D3E22, 0x51B4, 0x4C0B, {0x9A, 0x7E, 0x21, 0x5D, 0x0C, 0x43, 0x8E, 0x11}};
inline constexpr int kOriginHelperValue = 7117;

// Registered for the gated module, which serves no class.
inline constexpr CLSID CLSID_GatedClass = {
    0x6A1D3E23, 0x51B4, 0x4C0B, {0x9A, 0x7E, 0x21, 0x5D, 0x0C, 0x43, 0x8E, 0x11}};
// "TELL,WAIT": two descriptors. The gated module's initialiser writes a byte
// to TELL and then waits for a byte from WAIT; without the variable it
// goes straight on.
inline constexpr const char* kLoadGateVariable = "QARN_TEST_LOAD_GATE";

// What the failing module's DllUnregisterServer throws.
inline constexpr const char* kRegSvrFaultText = "the unregistration threw";
