#pragma once
// Memory the program freed after long work (a read of a million orders handed to the reader's
// thread, a backup's copying threads, a closed window) stays with the process unless given back:
// the allocator keeps freed pages of its heaps for the next request, so the program's resident size
// only ever climbs to what its biggest work once took.
namespace platform {

// Bounds the allocator's heaps at the start: the threads that come and go (the reader, a backup's
// copy, the index's work and its catching up) share the window thread's heap rather than keep heaps
// of their own. The trim below gives back the free end of that first heap only: in a second heap, a
// thread's blocks freed after it ended (by the window thread) merge into its free end, which stayed
// resident for the program's run (2.4 MB after a first opening).
void boundHeaps();

// Gives the freed pages of every heap back to the system. Costs a walk over the heaps: called once a
// piece of long work has ended, never per row.
void giveMemoryBack();

}  // namespace platform
