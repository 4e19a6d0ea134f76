#pragma once
// The running processes, as a process snapshot gives them: each by its executable file name.
#include <string>
#include <vector>

namespace platform {

// The executable file name (UTF-8, without folder) of every running process, in process-ID order.
// A process whose program file cannot be read (another user's) is named by its first argument.
std::vector<std::string> runningProcessNames();
// This program's own executable file name (UTF-8, without folder).
std::string ownExecutableName();
// For tests, which run side by side under one program name: make ownExecutableName answer this
// name instead ("" goes back to the real one).
void setOwnExecutableNameForTesting(const std::string& name);

}  // namespace platform
