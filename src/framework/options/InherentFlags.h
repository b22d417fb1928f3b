#pragma once
// The six IVI inherent flags, with the values session set-up starts from.

namespace qarn::framework {

struct InherentFlags {
  bool cache = true;
  bool interchangeCheck = false;
  bool queryInstrumentStatus = false;
  bool rangeCheck = true;
  bool recordCoercions = false;
  bool simulate = false;

  friend bool operator==(const InherentFlags&, const InherentFlags&) = default;
};

}  // namespace qarn::framework
