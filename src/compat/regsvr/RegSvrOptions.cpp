/*
 * Parses qarn-regsvr's arguments in one pass. Each argument is either an option, applied to the
 * result, or the single module. A second module, an empty argument or an unknown option rejects
 * the whole line. Help skips the final checks, so it stands even without a module.
 */
#include "compat/regsvr/RegSvrOptions.h"

#include "compat/registry/AsciiNoCase.h"

namespace qarn::compat {
namespace {

bool IsKnownOption(std::string_view option) {
  const auto is = [&](std::string_view name) { return AsciiEqualNoCase(option, name); };
  // "i:" counts only with text after the colon, so a bare "/i:" is no known option and is taken as
  // a path.
  return is("u") || is("s") || is("n") || is("i") || is("?") ||
         (option.size() > 2 && AsciiEqualNoCase(option.substr(0, 2), "i:"));
}

// '-' always starts an option; '/' only a known one, because absolute paths
// start with it too.
bool IsOption(std::string_view argument) {
  // A lone "-" or "/" is no option and becomes the module. Since h is not in the known list, "/h"
  // is a path, while "-h" asks for help.
  return argument.size() > 1 && (argument[0] == '-' || (argument[0] == '/' && IsKnownOption(argument.substr(1))));
}

// Applies one option; false when it is unknown.
bool ApplyOption(std::string_view option, RegSvrOptions& options) {
  // "?" is matched exactly. "-help" is what remains of --help once the leading dash is dropped.
  if (option == "?" || AsciiEqualNoCase(option, "h") || AsciiEqualNoCase(option, "-help")) {
    options.help = true;
  } else if (AsciiEqualNoCase(option, "u")) {
    options.unregister = true;
  } else if (AsciiEqualNoCase(option, "s")) {
    options.silent = true;
  } else if (AsciiEqualNoCase(option, "n")) {
    options.skipServerCall = true;
  } else if (AsciiEqualNoCase(option, "i")) {
    options.install = std::string();
  } else if (option.size() > 2 && AsciiEqualNoCase(option.substr(0, 2), "i:")) {
    options.install = std::string(option.substr(2));
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<RegSvrOptions> ParseRegSvrOptions(const std::vector<std::string>& arguments) {
  RegSvrOptions options;
  bool haveModule = false;
  for (const std::string& argument : arguments) {
    if (IsOption(argument)) {
      if (!ApplyOption(std::string_view(argument).substr(1), options)) {
        return std::nullopt;
      }
    } else if (!haveModule && !argument.empty()) {
      options.module = argument;
      haveModule = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.help) {
    return options;
  }
  // /n without /i would call no entry point at all, so it is refused.
  if (!haveModule || (options.skipServerCall && !options.install)) {
    return std::nullopt;
  }
  return options;
}

}  // namespace qarn::compat
