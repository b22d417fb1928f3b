#pragma once
// The two holds the member wrapper keeps for a call: the object lock and the
// member's call context. Each is given back by its destructor, so no path
// out of a member (a refusal, a failure, an exception) skips it.

namespace qarn::comface {

template <class Object>
class ObjectLockScope {
 public:
  explicit ObjectLockScope(Object& object) : object_(object) { object_.Lock(); }
  ~ObjectLockScope() { object_.Unlock(); }
  ObjectLockScope(const ObjectLockScope&) = delete;
  ObjectLockScope& operator=(const ObjectLockScope&) = delete;

 private:
  Object& object_;
};

}  // namespace qarn::comface
