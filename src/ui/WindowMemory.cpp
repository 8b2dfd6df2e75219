#include "ui/WindowMemory.h"

#include "core/base/Aside.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>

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

/// Makes the store of `window` of the window's size, and gives the whole
/// pages of its memory, [`from`, `to`); false when there is no store.
bool storePages(QWidget* window, std::uintptr_t& from, std::uintptr_t& to) {
#ifdef __linux__
    if (!window || !window->isWindow() || !window->windowHandle())
        return false;
    QBackingStore* store = window->backingStore();
    if (!store)
        return false;
    // The toolkit sizes the store at the first paint, after the window is
    // exposed; made now, that paint finds it of the right size already.
    if (store->size() != window->size())
        store->resize(window->size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull())
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(image->constBits());
    // Only whole pages of the store itself.
    from = (bits + page - 1) & ~(page - 1);
    to = (bits + std::uintptr_t(image->sizeInBytes())) & ~(page - 1);
    return to > from;
#else
    (void)window;
    (void)from;
    (void)to;
    return false;
#endif
}

/// Maps every page of [`from`, `to`) writable without writing to it.
void mapPages(std::uintptr_t from, std::uintptr_t to) {
#ifdef __linux__
    madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);
#else
    (void)from;
    (void)to;
#endif
}

/// A read of each page of [`from`, `to`) makes the processor's own tables
/// ready too, for a fraction of what the first paint's writes would cost
/// page by page.
void touchPages(std::uintptr_t from, std::uintptr_t to) {
#ifdef __linux__
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::uintptr_t sum = 0;
    for (std::uintptr_t at = from; at < to; at += page)
        sum += *reinterpret_cast<const volatile uchar*>(at);
    (void)sum;
#else
    (void)from;
    (void)to;
#endif
}

} // namespace

void prepare(QWidget* window) {
    std::uintptr_t from = 0, to = 0;
    if (!storePages(window, from, to))
        return;
    mapPages(from, to);
    touchPages(from, to);
}

Preparing::Preparing(QWidget* window) : window_(window) {
    begun_ = storePages(window, from_, to_);
    if (begun_)
        mapped_ = aside([from = from_, to = to_] { mapPages(from, to); });
}

Preparing::~Preparing() {
    finish();
}

void Preparing::finish() {
    if (!window_)
        return;
    if (begun_) {
        mapped_.get();
        touchPages(from_, to_);
    } else {
        prepare(window_);
    }
    window_ = nullptr;
}

} // namespace velmora::WindowMemory
