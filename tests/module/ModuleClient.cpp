// qarn_module_client: uses the driver module as a client would, in a process
// of its own, so that a test sees a crash as an exit code rather than its
// own end. "create" creates the driver class registered in the test's
// registry and prints the results of CoGetClassObject and CoCreateInstance;
// "typelib PATH" prints the result of LoadTypeLib on PATH.

#include <cstdio>
#include <string>

#include "compat/activation/Activation.h"
#include "compat/base/Apartment.h"
#include "compat/text/TextConversion.h"
#include "compat/typelib/TypeLib.h"
#include "module/server/ServerIds.h"

namespace {

template <class Interface>
void Release(Interface* object) {
  if (object != nullptr) {
    object->Release();
  }
}

void Create() {
  IClassFactory* factory = nullptr;
  const HRESULT object = CoGetClassObject(qarn::module::kServerClassId, CLSCTX_INPROC_SERVER, nullptr,
                                          IID_IClassFactory, reinterpret_cast<void**>(&factory));
  Release(factory);
  IUnknown* unknown = nullptr;
  const HRESULT instance = CoCreateInstance(qarn::module::kServerClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&unknown));
  Release(unknown);
  std::printf("0x%08X 0x%08X\n", static_cast<unsigned>(object), static_cast<unsigned>(instance));
}

void LoadLibrary(const std::string& path) {
  ITypeLib* library = nullptr;
  const HRESULT hr = LoadTypeLib(qarn::compat::Utf8ToUtf16(path).c_str(), &library);
  Release(library);
  std::printf("0x%08X\n", static_cast<unsigned>(hr));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if ((what != "create" || argc != 2) && (what != "typelib" || argc != 3)) {
    std::fputs("usage: qarn_module_client create | typelib PATH\n", stderr);
    return 1;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    return 2;
  }
  if (what == "create") {
    Create();
  } else {
    LoadLibrary(argv[2]);
  }
  CoUninitialize();
  return 0;
}
