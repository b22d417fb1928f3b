#pragma once
// A driver object whose implementation is the recording mock, with its
// operations called as the COM face calls them (through
// QARNFgenOperations), without the face's wrapper around them.

#include <memory>

#include "comface/OperationDispatch.h"
#include "compat/object/ComPtr.h"
#include "driver/class/QARNFgen.h"
#include "driver/members/MockLib.h"
#include "interfaces/MemberInfo.h"

namespace qarn::driver::testing {

class DriverOnMock {
 public:
  DriverOnMock() {
    QARNFgenObject* object = nullptr;
    const auto factory = [this]() -> std::unique_ptr<fgen::LibFgen> {
      auto mock = std::make_unique<MockLib>();
      lib_ = mock.get();
      return mock;
    };
    if (SUCCEEDED(QARNFgenObject::CreateInstance(&object, QARNFgen::ImplementationFactory(factory)))) {
      object->AddRef();
      object_.Attach(object);
    }
  }

  QARNFgen& Driver() { return *object_.Get(); }
  MockLib& Lib() { return *lib_; }
  Script& script() { return lib_->log.script; }

  template <const interfaces::MemberInfo& M, class... Args>
  HRESULT Call(Args... args) {
    interfaces::QARNFgenOperations& operations = *object_.Get();
    return (operations.*comface::Operation<M>::kMember)(args...);
  }

 private:
  MockLib* lib_ = nullptr;
  compat::ComPtr<QARNFgenObject> object_;
};

}  // namespace qarn::driver::testing
