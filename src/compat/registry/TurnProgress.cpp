/*
 * Records per thread which turn lock that thread holds. Show raises that lock's finish count only
 * while the record is set, and the destructor clears it.
 */
#include "compat/registry/TurnProgress.h"

namespace qarn::compat {
namespace {

thread_local const FileLock* heldTurn = nullptr;

}  // namespace

TurnProgress::TurnProgress(const FileLock& lock) noexcept { heldTurn = &lock; }

TurnProgress::~TurnProgress() { heldTurn = nullptr; }

bool TurnProgress::InTurn() noexcept { return heldTurn != nullptr; }

void TurnProgress::Show() noexcept {
  if (heldTurn != nullptr) {
    heldTurn->RaiseFinishCount();
  }
}

}  // namespace qarn::compat
