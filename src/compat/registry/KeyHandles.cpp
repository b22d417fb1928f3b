/*
 * Maps HKEY values to the keys they stand for. Get looks in the overrides first, then the keys
 * opened through Add, then the three predefined roots, so an overridden root resolves to its
 * replacement. Handles from Add are numbers counted up from 1, never pointers.
 */
#include "compat/registry/KeyHandles.h"

namespace qarn::compat {
namespace {

uintptr_t Number(HKEY handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

std::optional<OpenKey> KeyHandles::Predefined(HKEY handle) {
  if (handle == HKEY_CLASSES_ROOT) {
    return OpenKey{KeyRef{RegistryRoot::Classes, {}}};
  }
  if (handle == HKEY_CURRENT_USER) {
    return OpenKey{KeyRef{RegistryRoot::User, {}}};
  }
  if (handle == HKEY_LOCAL_MACHINE) {
    return OpenKey{KeyRef{RegistryRoot::Machine, {}}};
  }
  return std::nullopt;
}

HKEY KeyHandles::Add(OpenKey key) {
  const uintptr_t number = next_++;
  open_.emplace(number, std::move(key));
  return reinterpret_cast<HKEY>(number);
}

std::optional<OpenKey> KeyHandles::Get(HKEY handle) const {
  if (const auto found = overrides_.find(Number(handle)); found != overrides_.end()) {
    return found->second;
  }
  if (const auto found = open_.find(Number(handle)); found != open_.end()) {
    return found->second;
  }
  return Predefined(handle);
}

LONG KeyHandles::Close(HKEY handle) {
  // Closing a predefined root succeeds and changes nothing, overrides included.
  if (open_.erase(Number(handle)) != 0 || Predefined(handle)) {
    return ERROR_SUCCESS;
  }
  return ERROR_INVALID_HANDLE;
}

LONG KeyHandles::Override(HKEY predefined, HKEY replacement) {
  if (!Predefined(predefined)) {
    return ERROR_INVALID_HANDLE;
  }
  if (replacement == nullptr) {
    overrides_.erase(Number(predefined));
    return ERROR_SUCCESS;
  }
  std::optional<OpenKey> target = Get(replacement);
  if (!target) {
    return ERROR_INVALID_HANDLE;
  }
  // The override keeps its own copy, granting every right, so closing the replacement handle later
  // leaves the override in place.
  target->access = KEY_ALL_ACCESS;
  overrides_.insert_or_assign(Number(predefined), std::move(*target));
  return ERROR_SUCCESS;
}

}  // namespace qarn::compat
