#include "app/Entry.h"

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
#endif
    return velmora::runEntry(argc, argv);
}
