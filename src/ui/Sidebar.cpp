/*
 * Draws a list whose rows are painted wholly by a delegate, while the widget itself supplies the
 * behaviour and the background. For each row the delegate reads the title, icon and subtitle from
 * the item's data roles, and its size hint and painting have to agree on the same fonts and gaps.
 * The icon mode ties the two halves together: `symbolIcon` stores a white variant that the
 * delegate asks for on the chosen row.
 */
#include "ui/Sidebar.h"

#include "ui/Appearance.h"
#include "ui/Symbols.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace velmora {

namespace {

constexpr int kIconSide = 18;
constexpr int kPadX = 8;
constexpr int kPadY = 5;
constexpr int kIconGap = 8;

/// Draws a row of the sidebar: the plate of the chosen row, or a faint one
/// under the pointer, then the icon and one or two lines of text.
class SidebarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The icon sets the least height. A title 16 high alone gives 18 + 10 = 28; with a subtitle 13
    // high it is 16 + 1 + 13 + 10 = 40.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics title(option.font);
        int height = title.height();
        if (!index.data(Sidebar::kSubtitleRole).toString().isEmpty())
            height += 1 + QFontMetrics(Appearance::captionFont(option.font)).height();
        return {option.rect.width(), std::max(height, kIconSide) + 2 * kPadY};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The view paints its rows with one painter, so pen, brush, font and hints are put back at
        // the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = option.palette;
        const bool chosen = option.state & QStyle::State_Selected;
        const QRectF plate = QRectF(option.rect).adjusted(Sidebar::kInset, 1, -Sidebar::kInset, -1);
        if (chosen) {
            p->setPen(Qt::NoPen);
            p->setBrush(pal.color(QPalette::Active, QPalette::Highlight));
            // Chosen comes before hovered, so the two plates are not laid over each other.
            p->drawRoundedRect(plate, 6, 6);
        } else if (option.state & QStyle::State_MouseOver) {
            QColor faint = pal.color(QPalette::WindowText);
            faint.setAlphaF(0.06f);
            p->setPen(Qt::NoPen);
            p->setBrush(faint);
            p->drawRoundedRect(plate, 6, 6);
        }
        double x = plate.left() + kPadX;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            // Asked for at the device's pixel ratio, so that an icon with larger pictures stays
            // sharp on a dense screen.
            const QPixmap picture =
                icon.pixmap(QSize(kIconSide, kIconSide), p->device()->devicePixelRatioF(),
                            chosen ? QIcon::Selected : QIcon::Normal);
            p->drawPixmap(QRectF(x, plate.center().y() - kIconSide / 2.0, kIconSide, kIconSide),
                          picture, QRectF());
            x += kIconSide + kIconGap;
        }
        const QColor text = chosen ? pal.color(QPalette::Active, QPalette::HighlightedText)
                                   : pal.color(QPalette::Active, QPalette::WindowText);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(Sidebar::kSubtitleRole).toString();
        const QFont small = Appearance::captionFont(option.font);
        const QFontMetricsF titleMetrics(option.font);
        const QFontMetricsF smallMetrics(small);
        // Measured after the icon has moved `x`, so a row without an icon gives that room to its
        // text. A very narrow list gives zero, not a negative width.
        const double width = std::max(0.0, plate.right() - kPadX - x);
        // One or two lines are centred as one block: with lines of 16 and 13 the block is 30 and
        // starts 15 above the plate's centre.
        const double block =
            titleMetrics.height() + (subtitle.isEmpty() ? 0 : 1 + smallMetrics.height());
        double y = plate.center().y() - block / 2;
        p->setFont(option.font);
        p->setPen(text);
        p->drawText(QRectF(x, y, width, titleMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    titleMetrics.elidedText(title, Qt::ElideRight, width));
        if (!subtitle.isEmpty()) {
            y += titleMetrics.height() + 1;
            p->setFont(small);
            // The secondary colour is meant for the list's ground; on the accent plate the
            // subtitle takes the title's colour.
            p->setPen(chosen ? text : Appearance::secondaryText(pal));
            p->drawText(QRectF(x, y, width, smallMetrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        smallMetrics.elidedText(subtitle, Qt::ElideRight, width));
        }
        p->restore();
    }
};

} // namespace

Sidebar::Sidebar(QWidget* parent) : QListWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Titles are elided to the plate, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(kIconSide, kIconSide));
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new SidebarDelegate(this));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The room above the first row is the list's own, in its colour.
    setViewportMargins(0, kEndGap, 0, kEndGap);
    // The margins lie outside the viewport, so the list has to fill them itself for the colour to
    // run on above and below the rows.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

QIcon Sidebar::symbolIcon(const QString& symbol, const QColor& colour) {
    QIcon icon = Symbols::icon(symbol, colour, kIconSide, kIconSide - 2);
    // Without a picture of its own for this mode, Qt would derive one by tinting the normal
    // picture, and the symbol would not be plain white.
    icon.addPixmap(
        Symbols::icon(symbol, Qt::white, kIconSide, kIconSide - 2).pixmap(kIconSide, kIconSide),
        QIcon::Selected);
    return icon;
}

} // namespace velmora
