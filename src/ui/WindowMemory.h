#pragma once

class QWidget;

namespace velmora::WindowMemory {

/// Makes the backing store of `window` (a top-level widget being shown) of
/// the window's size now, and has the system map its memory page by page
/// at once, while the window manager puts the window on screen: the first
/// paint then writes to memory ready for it. On some virtual machines each
/// page's first touch costs more than filling the page, so that a new
/// screen-sized store held the first frame back by tens of milliseconds.
/// Nothing is painted and no pixel changes.
void prepare(QWidget* window);

} // namespace velmora::WindowMemory
