#pragma once
// Creating objects of registered in-process servers.
//
// A class is found under HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32,
// whose default value names the module (no environment expansion). A name
// without '/' is the module loaded with that soname, else the file the
// loader would find in its library folders (BareModule.h). A path, or the file
// found, is opened without waiting and must name a regular file: a FIFO or
// a device there gives CO_E_DLLNOTFOUND at once, as does a name found
// nowhere. The module is loaded by its real path, which is
// then its own name and the folder of its $ORIGIN. Each module is loaded
// once per path and stays loaded for the life of the process. There are no
// local or remote servers and no marshalling: every apartment calls the
// object directly. CLSID_StdGlobalInterfaceTable and
// CLSID_StdComponentCategoriesMgr are served by the layer itself, without a
// registry entry.

#include <cstddef>

#include "compat/base/Export.h"
#include "compat/base/Guid.h"
#include "compat/base/Types.h"
#include "compat/base/Unknown.h"

enum CLSCTX : DWORD {
  CLSCTX_INPROC_SERVER = 0x1,
  CLSCTX_INPROC_HANDLER = 0x2,
  CLSCTX_LOCAL_SERVER = 0x4,
  CLSCTX_REMOTE_SERVER = 0x10,
  CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
  CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER,
};

// Names a remote machine; never used here, so callers pass null.
struct COSERVERINFO;

// The entry point every in-process server module exports.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** ppv);

// The class object (usually its IClassFactory) of a registered class.
// CO_E_NOTINITIALIZED when the calling thread has not started COM;
// REGDB_E_CLASSNOTREG for a class without an in-process server (or a context
// without CLSCTX_INPROC_SERVER), but REGDB_E_READREGDB when the lookup that
// found none read a hive file that was refused (no valid registry file, or
// one it may not read); CO_E_DLLNOTFOUND when the module does not
// load; CO_E_ERRORINDLL when it has no DllGetClassObject; otherwise what the
// module answers.
QARN_COMPAT_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID iid,
                                         void** ppv) noexcept;
// The class object's CreateInstance(outer, iid) with the failures above.
QARN_COMPAT_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                         void** ppv) noexcept;

// Memory that one module allocates and another frees.
QARN_COMPAT_API void* CoTaskMemAlloc(std::size_t size) noexcept;
QARN_COMPAT_API void* CoTaskMemRealloc(void* block, std::size_t size) noexcept;
QARN_COMPAT_API void CoTaskMemFree(void* block) noexcept;

// The ProgID registered for a class (HKEY_CLASSES_ROOT\CLSID\{...}\ProgID),
// in memory from CoTaskMemAlloc; REGDB_E_CLASSNOTREG when there is none.
QARN_COMPAT_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) noexcept;
// The class of a ProgID (HKEY_CLASSES_ROOT\<ProgID>\CLSID); CO_E_CLASSSTRING
// when it is not registered or not a valid name.
QARN_COMPAT_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) noexcept;
