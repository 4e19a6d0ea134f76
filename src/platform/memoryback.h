#pragma once
// Memory the program freed after long work (a read of a million orders handed to the reader's
// thread, a backup's copying threads, a closed window) stays with the process unless given back:
// the allocator keeps freed pages of its heaps for the next request, so the program's resident size
// only ever climbs to what its biggest work once took.
namespace platform {

// Bounds the allocator's heaps at the start: the threads that come and go (the reader, a backup's
// copy, the index's catching up) share a second heap rather than each keeping one of its own.
void boundHeaps();

// Gives the freed pages of every heap back to the system. Costs a walk over the heaps: called once a
// piece of long work has ended, never per row.
void giveMemoryBack();

}  // namespace platform
