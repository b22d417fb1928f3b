/*
 * Builds the path of the trace file. PathExtension and CombinePath are string helpers,
 * CurrentDirectory reads the working directory into a growing buffer, and TraceFilePath joins
 * them, choosing between the configured name and a timestamped session name.
 */
#include "framework/trace/TraceFilePath.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <vector>

#include "compat/registry/AsciiNoCase.h"

namespace qarn::framework {

std::string_view PathExtension(std::string_view path) {
  const std::size_t component = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "dir.v2/trace" has no extension; a
  // trailing dot, as in "trace.", gives ".".
  if (dot == std::string_view::npos || (component != std::string_view::npos && dot < component)) {
    return {};
  }
  return path.substr(dot);
}

std::string CombinePath(std::string_view folder, std::string_view path) {
  if (folder.empty() || (!path.empty() && path.front() == '/')) {
    return std::string(path);
  }
  std::string combined(folder);
  if (combined.back() != '/') {
    combined += '/';
  }
  return combined += path;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  // getcwd fails with ERANGE when the buffer is too small, so the size doubles from 256 until it
  // fits; any other error, or a failure once the buffer is past 1 MiB, gives an empty result.
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string TraceFilePath(std::string_view traceName, std::string_view sessionName, int64_t startTime) {
  std::string name;
  if (!traceName.empty()) {
    name = traceName;
    if (!compat::AsciiEqualNoCase(PathExtension(name), ".xml")) {
      name += ".xml";
    }
  } else {
    const std::time_t time = static_cast<std::time_t>(startTime);
    std::tm local{};
    ::localtime_r(&time, &local);
    std::array<char, 32> stamp{};
    // strftime returns 0 when the stamp does not fit, which would leave nothing between the
    // underscore and ".xml".
    const std::size_t length = std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d_%H-%M-%S", &local);
    name = std::string(sessionName) + "_" + std::string(stamp.data(), length) + ".xml";
  }
  return CombinePath(CurrentDirectory(), name);
}

}  // namespace qarn::framework
