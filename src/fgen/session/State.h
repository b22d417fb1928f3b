#pragma once
// The part of the session state that every implementation object checks:
// whether the instrument is initialised, and which kind of card it drives.

#include <cstdint>

#include "link/status/LinkStatus.h"

namespace qarn::fgen {

class State {
 public:
  virtual ~State() = default;
  // 0 when initialised, else kIviNotInitialized.
  virtual link::LinkStatus CheckInitialized() const;
  virtual void SetInitialized(bool initialized) { initialized_ = initialized; }
  // The platform module type of the card this implementation drives.
  virtual std::int32_t GetCardType() const = 0;
  // Whether simulation may fall back to a default module without a slot list.
  virtual bool AllowDefaultSlot() const { return false; }

  bool IsInitialized() const { return initialized_; }

 protected:
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

 private:
  bool initialized_ = false;
};

}  // namespace qarn::fgen
