#pragma once
// The code that follows another: its trailing number raised by one.
#include <string>
#include <string_view>

namespace platform {

// The code with its run of trailing digits raised by one, the zero padding kept and a run of
// nines widened (KH-0041 gives KH-0042, X99 gives X100); a code without a number gets "1"
// (ABC gives ABC1).
std::string nextCodeAfter(std::string_view code);

}  // namespace platform
