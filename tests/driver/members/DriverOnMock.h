#pragma once
// A driver object on the recording mock, with its operations called as the
// COM face calls them (through QARNFgenOperations), without the face's
// wrapper around them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comface/OperationDispatch.h"
#include "compat/object/ComPtr.h"
#include "driver/class/QARNFgen.h"
#include "driver/members/RowCase.h"
#include "driver/support/DriverFixture.h"
#include "driver/support/MockLibFgen.h"
#include "interfaces/MemberInfo.h"

namespace qarn::test {

// What the mock's operation does on the next call.
struct Script {
  bool fill = false;  // outputs left alone unless told
  bool flag = true;
  link::LinkStatus status = 0;
  std::optional<link::QARNException> thrown;
};

// One recorded call as a line: "Output.put_Impedance(CH1, 1000.5)".
inline std::string LineOf(const MockCall& call) {
  std::string line = call.name + "(";
  for (std::size_t i = 0; i < call.inputs.size(); ++i) {
    line += (i == 0 ? "" : ", ") + call.inputs[i];
  }
  return line + ")";
}

class DriverOnMock {
 public:
  DriverOnMock() {
    recorder_.integer = 1000;
    recorder_.real = 2.5;
    recorder_.text = "CH2";
    recorder_.reals = {1.5, -2.5, 3.25};
    recorder_.integers = {4, 5, 6};
    driver::QARNFgenObject* object = nullptr;
    const auto factory = [this]() -> std::unique_ptr<fgen::LibFgen> {
      auto mock = std::make_unique<MockLibFgen>(recorder_);
      mock_ = mock.get();
      return mock;
    };
    EXPECT_EQ(driver::QARNFgenObject::CreateInstance(&object, driver::QARNFgen::ImplementationFactory(factory)), S_OK);
    object_ = compat::ComPtr<driver::QARNFgenObject>(object);
  }

  Script& script() { return script_; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const MockCall& call : recorder_.calls) {
      lines.push_back(LineOf(call));
    }
    return lines;
  }

  template <const interfaces::MemberInfo& M, class... Args>
  HRESULT Call(Args... args) {
    const std::string name = MockName(M);
    recorder_.fill = script_.fill;
    recorder_.flag = script_.flag;
    mock_->open = script_.flag;  // what get_Initialized writes when it fills
    recorder_.Return(name, script_.status);
    if (script_.thrown) {
      recorder_.Throw(name, *script_.thrown);
    }
    interfaces::QARNFgenOperations& operations = *object_.Get();
    return (operations.*comface::Operation<M>::kMember)(args...);
  }

 private:
  DriverTestEnvironment environment_;
  MockRecorder recorder_;
  Script script_;
  MockLibFgen* mock_ = nullptr;
  compat::ComPtr<driver::QARNFgenObject> object_;
};

}  // namespace qarn::test
