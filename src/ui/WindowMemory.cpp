#include "ui/WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velmora::WindowMemory {

namespace {

#ifdef __linux__
// Linux 5.14 and later; older kernels refuse it and the pages are only
// read below.
constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE
#endif

} // namespace

void prepare(QWidget* window) {
#ifdef __linux__
    if (!window || !window->isWindow() || !window->windowHandle())
        return;
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    // The toolkit sizes the store at the first paint, after the window is
    // exposed; made now, that paint finds it of the right size already.
    if (store->size() != window->size())
        store->resize(window->size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull())
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(image->constBits());
    // Only whole pages of the store itself.
    const std::uintptr_t from = (bits + page - 1) & ~(page - 1);
    const std::uintptr_t to = (bits + std::uintptr_t(image->sizeInBytes())) & ~(page - 1);
    if (to <= from)
        return;
    // Maps every page writable without writing to it; then a read of each
    // page makes the processor's own tables ready too, for a fraction of
    // what the first paint's writes would cost page by page.
    madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
    std::uintptr_t sum = 0;
    for (std::uintptr_t at = from; at < to; at += page)
        sum += *reinterpret_cast<const volatile uchar*>(at);
    (void)sum;
#else
    (void)window;
#endif
}

} // namespace velmora::WindowMemory
