#include "ui/LargeImage.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velmora::LargeImage {

/// A mapping of whole huge pages, 2 MB-aligned, let go with the last owner.
struct Block::Memory {
    uchar* at = nullptr;
    size_t length = 0;

    ~Memory() {
#ifdef __linux__
        if (at)
            munmap(at, length);
#endif
    }
};

namespace {

/// The size of a huge page on the processors this runs on.
constexpr size_t kHugePage = size_t(2) << 20;
/// Where each image on a block starts: a cache line apart.
constexpr size_t kAlign = 64;

std::shared_ptr<Block::Memory> mapped(size_t bytes) {
#ifdef __linux__
    if (bytes == 0)
        return nullptr;
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // Huge pages start on their own size's boundaries: what lies before
    // the first and after the last goes back at once.
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (first + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    const size_t head = start - first;
    if (head > 0)
        munmap(raw, head);
    if (kHugePage - head > 0)
        munmap(reinterpret_cast<void*>(start + length), kHugePage - head);
    auto memory = std::make_shared<Block::Memory>();
    memory->at = reinterpret_cast<uchar*>(start);
    memory->length = length;
    // Only a wish: where the system keeps no huge pages, the usual ones.
    madvise(memory->at, length, MADV_HUGEPAGE);
    return memory;
#else
    (void)bytes;
    return nullptr;
#endif
}

/// Each image holds the block's memory until its last copy goes.
void letGo(void* info) {
    delete static_cast<std::shared_ptr<Block::Memory>*>(info);
}

bool wide(QImage::Format format) {
    return QImage::toPixelFormat(format).bitsPerPixel() == 32;
}

} // namespace

Block::Block(qsizetype bytes) : memory_(mapped(size_t(std::max<qsizetype>(bytes, 0)))) {}

Block::~Block() = default;

QImage Block::make(QSize size, QImage::Format format, bool* onBlock) {
    if (onBlock)
        *onBlock = false;
    if (size.isEmpty() || !wide(format) || !memory_)
        return QImage(size, format);
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    const size_t start = (used_ + kAlign - 1) / kAlign * kAlign;
    if (start > memory_->length || bytes > memory_->length - start)
        return QImage(size, format);
    auto* owner = new std::shared_ptr<Memory>(memory_);
    QImage image(memory_->at + start, size.width(), size.height(), bytesPerLine, format, letGo,
                 owner);
    if (image.isNull()) {
        letGo(owner);
        return QImage(size, format);
    }
    used_ = start + bytes;
    if (onBlock)
        *onBlock = true;
    return image;
}

void giveBack(const QImage& image) {
#ifdef __linux__
    if (image.isNull())
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(image.constBits());
    // Only whole pages of the pixels themselves.
    const std::uintptr_t from = (bits + page - 1) & ~(page - 1);
    const std::uintptr_t to = (bits + std::uintptr_t(image.sizeInBytes())) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)image;
#endif
}

namespace {

/// `make`'s image; `onOwn` says whether it lies on memory of its own.
QImage made(QSize size, QImage::Format format, bool* onOwn) {
    *onOwn = false;
    if (size.isEmpty() || !wide(format))
        return QImage(size, format);
    const qsizetype bytes = qsizetype(size.width()) * 4 * size.height();
    if (bytes < kSmallest)
        return QImage(size, format);
    return Block(bytes).make(size, format, onOwn);
}

} // namespace

QImage make(QSize size, QImage::Format format) {
    bool onOwn = false;
    return made(size, format, &onOwn);
}

QImage makeClear(QSize size, QImage::Format format) {
    bool onOwn = false;
    QImage image = made(size, format, &onOwn);
    if (!onOwn && !image.isNull())
        image.fill(0);
    return image;
}

} // namespace velmora::LargeImage
