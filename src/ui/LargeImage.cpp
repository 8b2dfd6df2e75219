#include "ui/LargeImage.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velmora::LargeImage {

namespace {

#ifdef __linux__
/// The size of a huge page on the processors this runs on.
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping {
    void* at;
    size_t length;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->at, mapping->length);
    delete mapping;
}
#endif

} // namespace

QImage make(QSize size, QImage::Format format) {
#ifdef __linux__
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return QImage(size, format);
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes < size_t(kSmallest))
        return QImage(size, format);
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return QImage(size, format);
    // Huge pages start on their own size's boundaries: what lies before
    // the first and after the last goes back at once.
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const size_t head = start - first;
    if (head > 0)
        munmap(raw, head);
    if (kHugePage - head > 0)
        munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
    auto* mapping = new Mapping{reinterpret_cast<void*>(start), length};
    // Only a wish: where the system keeps no huge pages, the usual ones.
    madvise(mapping->at, length, MADV_HUGEPAGE);
    QImage image(static_cast<uchar*>(mapping->at), size.width(), size.height(), bytesPerLine,
                 format, unmap, mapping);
    if (image.isNull()) {
        unmap(mapping);
        return QImage(size, format);
    }
    return image;
#else
    return QImage(size, format);
#endif
}

} // namespace velmora::LargeImage
