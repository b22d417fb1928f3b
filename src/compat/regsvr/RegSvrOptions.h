#pragma once
// The command line of qarn-regsvr:
//   qarn-regsvr [/u] [/s] [/n] [/i[:CMDLINE]] MODULE
//   qarn-regsvr /? | -h | --help
// Options start with '/' or '-', in any letter case and any position; an
// argument starting with '/' that is no known option is a path.

#include <optional>
#include <string>
#include <vector>

namespace qarn::compat {

struct RegSvrOptions {
  bool unregister = false;             // /u: DllUnregisterServer (and DllInstall(FALSE) with /i)
  bool help = false;                   // /?, -h, --help: the usage and nothing else
  bool silent = false;                 // /s: no message on success; failures still tell why
  bool skipServerCall = false;         // /n: no Dll(Un)RegisterServer; needs /i
  std::optional<std::string> install;  // /i[:CMDLINE]: DllInstall with CMDLINE
  std::string module;
};

// The options, or nothing when the command line is not valid.
std::optional<RegSvrOptions> ParseRegSvrOptions(const std::vector<std::string>& arguments);

}  // namespace qarn::compat
