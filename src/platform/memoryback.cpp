/*
 * Caps glibc malloc at one arena and trims without keeping padding.
 */
#include "platform/memoryback.h"

#include <malloc.h>

namespace platform {

void boundHeaps() { mallopt(M_ARENA_MAX, 1); }

void giveMemoryBack() { malloc_trim(0); }

}  // namespace platform
