#pragma once
// Starting other programs.
#include <string_view>

namespace platform {

// Starts the program file (GBK path) on its own, without waiting for it and without arguments; it
// goes on when this program ends. 0 when it runs, else the errno of the failed start.
int startProgram(std::string_view gbkPath);

}  // namespace platform
