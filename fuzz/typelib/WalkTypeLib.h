/*
 * Walks a loaded ITypeLib depth first and frees everything it gets back. WalkTypeLib visits each
 * type info by index and hands it to WalkTypeInfo, which visits that type's functions, variables
 * and implemented types. WalkTypeDesc follows pointer, safe-array and user-defined type
 * descriptions, and WalkMember reads names and documentation. Every string, descriptor and
 * interface that a call returns is released before the walk moves on, so a leak or double free
 * shows up under a sanitizer. Returned statuses only decide whether there is something to free.
 */
#pragma once
// Asks a type library everything a reader can ask, freeing what it gets:
// a library that loaded must answer all of it without fault.

#include "compat/text/SysString.h"
#include "compat/typelib/TypeInfo.h"

namespace qarn::fuzz {

// Sets the caller's variable to null after freeing, so it no longer holds the freed pointer.
inline void FreeText(BSTR& text) {
  SysFreeString(text);
  text = nullptr;
}

inline void WalkTypeDesc(ITypeInfo* info, const TYPEDESC& desc, int depth) {
  // Stops after nine levels, depth 0 through 8, so a description chain that loops back on itself
  // cannot recurse without end.
  if (depth > 8) {
    return;
  }
  // A pointer or safe-array description goes one level down through lptdesc. A null lptdesc ends
  // the walk at that level.
  if ((desc.vt == VT_PTR || desc.vt == VT_SAFEARRAY) && desc.lptdesc != nullptr) {
    WalkTypeDesc(info, *desc.lptdesc, depth + 1);
  } else if (desc.vt == VT_USERDEFINED) {
    ITypeInfo* referenced = nullptr;
    if (SUCCEEDED(info->GetRefTypeInfo(desc.hreftype, &referenced))) {
      BSTR name = nullptr;
      referenced->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
      FreeText(name);
      referenced->Release();
    }
  }
}

inline void WalkMember(ITypeInfo* info, MEMBERID memid) {
  BSTR names[4] = {};
  UINT count = 0;
  // Asks for at most four names and frees only the count reported. The remaining slots stay null
  // from their initialisation.
  if (SUCCEEDED(info->GetNames(memid, names, 4, &count))) {
    for (UINT i = 0; i < count; ++i) {
      FreeText(names[i]);
    }
  }
  BSTR name = nullptr;
  BSTR help = nullptr;
  BSTR file = nullptr;
  DWORD context = 0;
  info->GetDocumentation(memid, &name, &help, &context, &file);
  FreeText(name);
  FreeText(help);
  FreeText(file);
}

inline void WalkTypeInfo(ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) {
    return;
  }
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* func = nullptr;
    if (SUCCEEDED(info->GetFuncDesc(i, &func))) {
      WalkTypeDesc(info, func->elemdescFunc.tdesc, 0);
      for (SHORT p = 0; p < func->cParams; ++p) {
        WalkTypeDesc(info, func->lprgelemdescParam[p].tdesc, 0);
      }
      WalkMember(info, func->memid);
      info->ReleaseFuncDesc(func);
    }
  }
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* var = nullptr;
    if (SUCCEEDED(info->GetVarDesc(i, &var))) {
      WalkMember(info, var->memid);
      info->ReleaseVarDesc(var);
    }
  }
  // Each implemented type is resolved through its HREFTYPE, and its attributes and its own
  // documentation are read and released.
  for (UINT i = 0; i < attr->cImplTypes; ++i) {
    HREFTYPE href = 0;
    INT flags = 0;
    info->GetImplTypeFlags(i, &flags);
    ITypeInfo* implemented = nullptr;
    if (SUCCEEDED(info->GetRefTypeOfImplType(i, &href)) && SUCCEEDED(info->GetRefTypeInfo(href, &implemented))) {
      TYPEATTR* implementedAttr = nullptr;
      if (SUCCEEDED(implemented->GetTypeAttr(&implementedAttr))) {
        implemented->ReleaseTypeAttr(implementedAttr);
      }
      WalkMember(implemented, MEMBERID_NIL);
      implemented->Release();
    }
  }
  // Released only after the three loops, because they read cFuncs, cVars and cImplTypes from it.
  info->ReleaseTypeAttr(attr);
  WalkMember(info, MEMBERID_NIL);
  ITypeLib* containing = nullptr;
  UINT index = 0;
  if (SUCCEEDED(info->GetContainingTypeLib(&containing, &index))) {
    containing->Release();
  }
}

inline void WalkTypeLib(ITypeLib* lib) {
  TLIBATTR* attr = nullptr;
  if (SUCCEEDED(lib->GetLibAttr(&attr))) {
    lib->ReleaseTLibAttr(attr);
  }
  const UINT count = lib->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) {
    BSTR name = nullptr;
    lib->GetDocumentation(static_cast<INT>(i), &name, nullptr, nullptr, nullptr);
    FreeText(name);
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(lib->GetTypeInfo(i, &info))) {
      WalkTypeInfo(info);
      info->Release();
    }
  }
}

}  // namespace qarn::fuzz
