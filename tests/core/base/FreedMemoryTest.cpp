#include "core/base/FreedMemory.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr size_t kBytes = 16 * 4096;

/// Kilobytes of the mapping at `at` resident in this process.
long residentKB(const void* at) {
    FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return -1;
    char line[4096];
    bool inside = false;
    long kB = -1;
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && std::strchr(line, '-')) {
            const auto address = reinterpret_cast<unsigned long>(at);
            inside = from <= address && address < to;
        } else if (inside && std::sscanf(line, "Rss: %ld kB", &kB) == 1) {
            break;
        }
    }
    std::fclose(smaps);
    return kB;
}

/// Reads every page so that it is resident; returns a sum of the bytes.
unsigned touch(const unsigned char* bytes) {
    unsigned sum = 0;
    for (size_t at = 0; at < kBytes; at += 512)
        sum += *static_cast<const volatile unsigned char*>(bytes + at);
    return sum;
}

TEST(FreedMemoryTest, FilePagesGoBackWhereUnchangedAndChangedPagesStay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pages"));
    QByteArray content(kBytes, '\0');
    for (size_t i = 0; i < kBytes; ++i)
        content[qsizetype(i)] = char(i * 7 + 3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), qint64(kBytes));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Read only, like code: let go, and read from the file again.
    auto* clean = static_cast<unsigned char*>(mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE, fd, 0));
    // Private and written to, then made read only, like relocated data: the
    // written page is the process's own and must stay.
    const int writable = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    auto* changed = static_cast<unsigned char*>(
        mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, writable, 0));
    ASSERT_NE(clean, MAP_FAILED);
    ASSERT_NE(changed, MAP_FAILED);
    ::close(fd);
    ::close(writable);
    const unsigned sum = touch(clean);
    touch(changed);
    changed[5] = 0xAB;
    ASSERT_EQ(mprotect(changed, kBytes, PROT_READ), 0);
    const long changedBefore = residentKB(changed);
    ASSERT_GT(residentKB(clean), 0);

    EXPECT_GT(FreedMemory::returnFilePages(), 0);

    EXPECT_EQ(residentKB(clean), 0);
    EXPECT_EQ(residentKB(changed), changedBefore);
    EXPECT_EQ(changed[5], 0xAB);
    EXPECT_EQ(changed[6], static_cast<unsigned char>(content[6]));
    // The pages come back from the file, unchanged.
    EXPECT_EQ(touch(clean), sum);
    EXPECT_EQ(std::memcmp(clean, content.constData(), kBytes), 0);
    munmap(clean, kBytes);
    munmap(changed, kBytes);
}

} // namespace
} // namespace velmora
