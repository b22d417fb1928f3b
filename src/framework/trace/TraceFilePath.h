#pragma once
// Where a trace file goes.

#include <cstdint>
#include <string>
#include <string_view>

namespace qarn::framework {

// The extension of a path: the text from the last dot of its last
// component, or empty.
std::string_view PathExtension(std::string_view path);

// A relative path placed in the folder; an absolute one (or an empty
// folder) leaves the path as it is.
std::string CombinePath(std::string_view folder, std::string_view path);

// The process's current directory, or empty when it cannot be read.
std::string CurrentDirectory();

// The trace file for TraceName: the name with ".xml" appended unless its
// extension is ".xml" in any letter case, relative to the current
// directory. An empty TraceName gives "<session>_%Y-%m-%d_%H-%M-%S.xml" from
// the start time in local time. The path is taken as given: it may name any
// file that the process can write.
std::string TraceFilePath(std::string_view traceName, std::string_view sessionName, int64_t startTime);

}  // namespace qarn::framework
