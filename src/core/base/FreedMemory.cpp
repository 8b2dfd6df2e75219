#include "core/base/FreedMemory.h"

#include <QThreadPool>

#include <cstdio>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velmora::FreedMemory {

void returnLater() {
#ifdef __GLIBC__
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

#ifdef __linux__
namespace {

/// One mapping of /proc/self/smaps, as far as its lines were read.
struct Mapping {
    unsigned long from = 0;
    unsigned long to = 0;
    bool file = false;   ///< a private, read-only mapping of a regular file
    long resident = -1;  ///< kB, from "Rss:"
    long anonymous = -1; ///< kB of pages the process wrote, from "Anonymous:"
    bool returned = false;

    /// Lets go of the mapping's pages once both counts are known: only a
    /// mapping whose every page still is the file's, since a private page
    /// the process changed would be lost (read from the file anew).
    long returnIfClean() {
        if (returned || !file || resident <= 0 || anonymous != 0)
            return 0;
        returned = true;
        return madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0 ? resident : 0;
    }
};

/// True for the header line of a mapping that may be let go: private and
/// not writable, of a file by its absolute path that is neither a device
/// nor deleted (nor memory that only looks like a file).
bool returnable(const char* perms, const char* path) {
    if (std::strlen(perms) < 4 || perms[1] == 'w' || perms[3] != 'p')
        return false;
    if (path[0] != '/' || std::strncmp(path, "/dev/", 5) == 0 ||
        std::strncmp(path, "/memfd:", 7) == 0 || std::strncmp(path, "/SYSV", 5) == 0)
        return false;
    return std::strstr(path, " (deleted)") == nullptr;
}

} // namespace
#endif

long returnFilePages() {
    long returned = 0;
#ifdef __linux__
    FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return 0;
    Mapping mapping;
    char line[4096];
    while (std::fgets(line, sizeof line, smaps)) {
        line[std::strcspn(line, "\n")] = '\0';
        unsigned long from = 0, to = 0;
        char perms[8] = {};
        int pathAt = -1;
        // A mapping's first line, "from-to perms offset dev inode   path"
        // (no field's name reads as a range of addresses), then its fields.
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &from, &to, perms, &pathAt) == 3) {
            returned += mapping.returnIfClean();
            mapping = Mapping{from, to, pathAt >= 0 && returnable(perms, line + pathAt)};
            continue;
        }
        long kB = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kB) == 1)
            mapping.resident = kB;
        else if (std::sscanf(line, "Anonymous: %ld kB", &kB) == 1)
            mapping.anonymous = kB;
    }
    returned += mapping.returnIfClean();
    std::fclose(smaps);
#endif
    return returned;
}

void returnFilePagesLater() {
    QThreadPool::globalInstance()->start([] { returnFilePages(); });
}

} // namespace velmora::FreedMemory
