/*
 * Turns the initialised flag into a link status, returning it rather than throwing.
 */
#include "fgen/session/State.h"

namespace qarn::fgen {

link::LinkStatus State::CheckInitialized() const {
  return initialized_ ? link::status::kSuccess : link::status::kIviNotInitialized;
}

}  // namespace qarn::fgen
