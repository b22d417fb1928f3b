#pragma once
// The folders the dynamic loader searches for a module named without a
// folder, in its order.
//
// dlinfo(RTLD_DI_SERINFO) gives the loader's own list for a dlopen called
// from a module: the RPATHs it honours, LD_LIBRARY_PATH as the loader read
// it when the process started, the caller's RUNPATH and the loader's
// default folders. The loader looks in its cache (/etc/ld.so.cache) before
// the default folders; the cache lists what ldconfig found in the folders
// that /etc/ld.so.conf names, so those folders stand in for it here, after
// the default ones. They come last, so the configuration is read only when
// the search gets there: a name found in the loader's own list costs no
// reading of it (LoaderConfiguration.h).

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "compat/activation/LoaderConfiguration.h"
#include "compat/base/Export.h"

namespace qarn::compat {

// The folders searched for a dlopen called from the module whose handle is
// caller (from dlopen), one at a time, then those the configuration file
// names; a folder listed twice is given at its first place only.
class QARN_COMPAT_API LibraryFolders {
 public:
  explicit LibraryFolders(void* caller, std::filesystem::path configuration = kLoaderConfiguration);

  // The next folder; none after the last.
  std::optional<std::string> Next();

 private:
  // Adds the configuration's folders once the loader's are done; whether
  // that gave more.
  bool AddConfigured();

  std::filesystem::path configuration_;
  std::vector<std::string> folders_;
  std::size_t next_ = 0;
  bool configured_ = false;
  std::unordered_set<std::string> given_;
};

}  // namespace qarn::compat
