#pragma once
// What the calling thread's last registry write met where its code alone
// leaves the user guessing: the step that failed, or the hive file that was
// refused. Each hive write, and each registry lock taken (a hive's or the
// registration turn's), starts it afresh.
// qarn-regsvr reads it after a failed call to word the failure; the code a
// call returns stays its only result.

#include <filesystem>

#include "compat/base/Export.h"
#include "compat/base/Types.h"
#include "compat/base/Win32Errors.h"

namespace qarn::compat {

enum class RegistryFaultStep {
  None,
  OpeningFolder,  // opening the registry folder for reading, which its marks take (FolderMark.h)
  RefusedHive,    // the hive file on disk, refused as no valid registry file or unreadable
};

struct RegistryFault {
  LONG code = ERROR_SUCCESS;
  RegistryFaultStep step = RegistryFaultStep::None;
  std::filesystem::path file;  // the hive, for RefusedHive
};

// The calling thread's record; step None when its last write named none.
QARN_COMPAT_API RegistryFault LastRegistryFault();

// Replaces the calling thread's record; NoteRegistryFault() forgets it.
void NoteRegistryFault(LONG code = ERROR_SUCCESS, RegistryFaultStep step = RegistryFaultStep::None,
                       const std::filesystem::path& file = {}) noexcept;

}  // namespace qarn::compat
