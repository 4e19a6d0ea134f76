#pragma once
// An address kept as an integer and back, for handler values handed through integer slots.
// On a 64-bit system the integer is pointer-sized, so the pair gives back the same address.
#include <cstdint>

inline std::intptr_t pointerToInt(const void* address) { return reinterpret_cast<std::intptr_t>(address); }
inline void* intToPointer(std::intptr_t value) { return reinterpret_cast<void*>(value); }
