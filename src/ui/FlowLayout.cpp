/*
 * Arranges items left to right and wraps them into lines. Measuring and placing both go through
 * arrange, so the height given by heightForWidth matches the lines that setGeometry later makes at
 * the same width. Items that report themselves empty, such as hidden widgets, take no room and no
 * gap.
 */
#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace velmora {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns its items; takeAt gives null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int FlowLayout::count() const {
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// The zero height does no harm, as arrange reads only the top, left, right and width of its area.
int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // The widest item alone on its line.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Only items after the first shown one add a gap: three 50 wide with spacing 8 give 50 +
        // 58 + 58 = 166.
        width += hint.width() + (shown++ > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    // The items of each line, then their places, centred in the line's height.
    QList<QList<QLayoutItem*>> lines(1);
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const int width = item->sizeHint().width();
        // With 200 available and a gap of 8, two items of 90 take 188 and a third would need 286,
        // so it wraps. The first item of a line is not tested, so one wider than the area still
        // gets a line.
        if (!lines.last().isEmpty() && x + gap + width > area.width()) {
            lines.append(QList<QLayoutItem*>());
            x = 0;
        }
        x += (lines.last().isEmpty() ? 0 : gap) + width;
        lines.last().append(item);
    }
    int y = area.top();
    for (const QList<QLayoutItem*>& line : std::as_const(lines)) {
        // The list starts with one empty line, which stays empty when no item is shown.
        if (line.isEmpty())
            continue;
        int height = 0;
        for (const QLayoutItem* item : line)
            height = std::max(height, item->sizeHint().height());
        int left = area.left();
        for (QLayoutItem* item : line) {
            const QSize hint = item->sizeHint();
            // QRect::right() is left + width - 1, hence the + 1. An item wider than the room left
            // is narrowed to it, never below zero.
            const int width = std::min(hint.width(), std::max(0, area.right() + 1 - left));
            if (place)
                item->setGeometry(
                    QRect(left, y + (height - hint.height()) / 2, width, hint.height()));
            left += width + gap;
        }
        y += height + gap;
    }
    const QMargins m = contentsMargins();
    const int used = y - area.top() - (y > area.top() ? gap : 0);
    return used + m.top() + m.bottom();
}

} // namespace velmora
