#pragma once
// A command run to its end as a child process: another program, or this
// one again with other arguments, so that a part is measured in a process
// of its own (under strace, or as fresh as a process's start).

#include <string>
#include <vector>

namespace qarn::bench {

// The command's exit status, -1 when it could not run or did not end
// normally; with output, what it wrote to its standard output. The child
// holds none of this process's files beyond the standard three.
int RunCommand(const std::vector<std::string>& command, std::string* output = nullptr);

// This program's own file, to run it again; empty when /proc does not tell.
std::string ThisProgram();

}  // namespace qarn::bench
