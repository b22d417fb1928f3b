#pragma once
// Makes the calling thread's allocations fail while a scope is alive, to
// check that a member gives its holds back when memory runs out.

namespace qarn::test {

class FailingAllocations {
 public:
  FailingAllocations();
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace qarn::test
