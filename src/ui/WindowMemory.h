#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <future>

namespace velmora::WindowMemory {

/// Makes the backing store of `window` (a top-level widget being shown) of
/// the window's size now, and has the system map its memory page by page
/// at once, while the window manager puts the window on screen: the first
/// paint then writes to memory ready for it. On some virtual machines each
/// page's first touch costs more than filling the page, so that a new
/// screen-sized store held the first frame back by tens of milliseconds.
/// Nothing is painted and no pixel changes.
void prepare(QWidget* window);

/// `prepare` in two steps, so that the system maps the store's memory
/// while the caller goes on with other work (reading the screen): made
/// with the window, the store is made of its size at once and its pages
/// mapped on a thread of their own; `finish` waits for them, and does all
/// of `prepare` where the window had no store to begin with. The store
/// stays as it is until then.
class Preparing {
public:
    explicit Preparing(QWidget* window);
    ~Preparing();
    Preparing(const Preparing&) = delete;
    Preparing& operator=(const Preparing&) = delete;
    void finish();

private:
    QPointer<QWidget> window_;
    bool begun_ = false;
    std::uintptr_t from_ = 0;
    std::uintptr_t to_ = 0;
    std::future<void> mapped_;
};

} // namespace velmora::WindowMemory
