#pragma once
// The test class of the COM face: the framework's test driver behind every
// interface of the coclass, with the generated recording operations as its
// driver-class operations. Tests can script what an operation returns and
// the value a getter writes, and watch how many calls run at once.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "comface/face/ComFace.h"
#include "compat/object/ComObject.h"
#include "compat/object/ComPtr.h"
#include "framework/support/TestDriver.h"
#include "interfaces/QARNFgenRecordingOperations.h"

namespace qarn::test {

class TestFace : public TestDriver, public comface::ComFace<TestFace> {
 public:
  explicit TestFace(std::shared_ptr<TestDriverHarness> harness = nullptr) : TestDriver(std::move(harness)) {}

  using comface::ComFace<TestFace>::GetInterfaceMap;

  template <const interfaces::MemberInfo& Member, class... Args>
  HRESULT CallOperation(Args... args) {
    const Running running(*this);
    HRESULT hr = (operations_.*comface::Operation<Member>::kMember)(args...);
    if (const auto report = reports_.find(&Member); report != reports_.end()) {
      hr = ReportError(report->second);
    }
    if constexpr (sizeof...(Args) > 0) {
      WriteScriptedOutput(Member, args...);
    }
    return hr;
  }

  interfaces::RecordingOperations& Operations() { return operations_; }
  // The value the operation of a getter writes into its last parameter.
  void ScriptOutput(const interfaces::MemberInfo& member, int32_t value) { outputs_[&member] = value; }
  // The operation reports the message as the driver class would.
  void ScriptReport(const interfaces::MemberInfo& member, framework::MessageId id) { reports_[&member] = id; }
  int MostAtOnce() const { return mostAtOnce_; }
  // Runs inside every operation, on the calling thread.
  void SetDuringOperation(std::function<void()> during) { during_ = std::move(during); }

  void SetInitialized(bool on) { initialized_ = on; }

 private:
  class Running {
   public:
    explicit Running(TestFace& face);
    ~Running();

   private:
    TestFace& face_;
  };

  template <class... Args>
  void WriteScriptedOutput(const interfaces::MemberInfo& member, Args... args) {
    const auto found = outputs_.find(&member);
    if (found == outputs_.end()) {
      return;
    }
    const auto last = std::get<sizeof...(Args) - 1>(std::make_tuple(args...));
    if constexpr (std::is_pointer_v<decltype(last)> && std::is_enum_v<std::remove_pointer_t<decltype(last)>>) {
      *last = static_cast<std::remove_pointer_t<decltype(last)>>(found->second);
    }
  }

  interfaces::RecordingOperations operations_;
  std::map<const interfaces::MemberInfo*, int32_t> outputs_;
  std::map<const interfaces::MemberInfo*, framework::MessageId> reports_;
  std::function<void()> during_;
  std::atomic<int> atOnce_{0};
  std::atomic<int> mostAtOnce_{0};
};

using TestFaceObject = compat::CComObject<TestFace>;

// A new test object with its one reference, FinalConstruct done.
compat::ComPtr<TestFaceObject> CreateTestFace(std::shared_ptr<TestDriverHarness> harness = nullptr);

// The object seen as one of its interfaces, without a new reference.
template <class Interface>
Interface* As(TestFaceObject* object) {
  return static_cast<Interface*>(object);
}

}  // namespace qarn::test

// Every slot of the coclass is made once, in TestFace.cpp, not in each test.
extern template class qarn::compat::ComObject<qarn::test::TestFace, qarn::compat::ObjectPolicy::LocksModule>;
