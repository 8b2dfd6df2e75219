#include "modes/Modes.h"
#include "shell/Entry.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures of a megabyte or more (each showing's grab of the desktop,
    // large icons while they are decoded) get pages of their own that go
    // back to the system when freed. Left to itself the allocator raises
    // this bound after the first such free and keeps later ones in its
    // heap, which then only grows.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // Freed memory stays with the heap that freed it while work goes on
    // (decoding the icons reuses the same pages picture after picture):
    // left to itself the allocator hands back any free 128 kB at a heap's
    // end at once, and the next picture faults the same pages in anew,
    // which on some virtual machines costs more than decoding it. The
    // pages go back to the system when the work is done
    // (`FreedMemory::returnLater`).
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    // The threads that allocate (the icon decoders, the backdrop's blur
    // bands, the toolkit's own) share two heaps rather than one each: every
    // heap keeps pages and fragments of its own between bursts of work, which
    // for a dozen heaps came to megabytes held while the launcher waits.
    mallopt(M_ARENA_MAX, 2);
#endif
    // The entry chooses between the app and the modes on top of it.
    return velmora::runEntry(argc, argv, velmora::Modes::entryModes());
}
