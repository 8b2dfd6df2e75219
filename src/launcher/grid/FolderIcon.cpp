/*
 * Draws a folder's icon: a rounded, tinted plate carrying a cover picture, an emoji or up to nine
 * small app icons. paint() stacks backing, tint, content and outline in that order and returns
 * which content it drew. Sizes all derive from the icon size through plateSide(), so the parts
 * scale together.
 */
#include "launcher/grid/FolderIcon.h"

#include "core/base/HexColor.h"
#include "ui/Fonts.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace velmora::FolderIcon {

std::optional<QColor> color(const QString& hex) {
    const auto parsed = HexColor::fromHex(hex);
    if (!parsed)
        return std::nullopt;
    return QColor::fromRgbF(float(parsed->red), float(parsed->green), float(parsed->blue));
}

QColor plateFill(const Folder& folder) {
    if (!folder.color) {
        QColor white(Qt::white);
        white.setAlphaF(0.22f);
        return white;
    }
    QColor tint = color(*folder.color).value_or(QColor(Qt::white));
    tint.setAlphaF(0.55f);
    return tint;
}

QList<QRectF> miniRects(int count, double size, const QPointF& centre) {
    const double d = plateSide(size);
    const double side = 0.23 * d;
    const double gap = 0.05 * d;
    // Five apps at size 100: the plate is 84, a side 19.32 and a gap 4.2, in (5 + 2) / 3 = 2 rows.
    // A count of zero or less yields no rectangles.
    const int n = std::clamp(count, 0, 9);
    const int rows = (n + 2) / 3;
    const double blockWidth = 3 * side + 2 * gap; // 0.79 D
    const double blockHeight = rows * side + std::max(rows - 1, 0) * gap;
    // The block is three columns wide whatever the count, so a short row starts at the left
    // instead of being centred.
    const double left = centre.x() - blockWidth / 2;
    const double top = centre.y() - blockHeight / 2;
    QList<QRectF> rects;
    for (int i = 0; i < n; ++i)
        rects.append(
            QRectF(left + (i % 3) * (side + gap), top + (i / 3) * (side + gap), side, side));
    return rects;
}

Content paint(QPainter& painter, const Folder& folder, const QRectF& square, double size,
              const QPixmap& cover, const std::function<QPixmap(const QString&)>& icon) {
    const double d = plateSide(size);
    const double r = cornerRadius(size);
    const QRectF plate(square.center().x() - d / 2, square.center().y() - d / 2, d, d);
    QPainterPath path;
    path.addRoundedRect(plate, r, r);

    // Gives the caller back its pen, brush, font and hints at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The translucent backing stands in for a blurred material.
    painter.fillPath(path, QColor(255, 255, 255, 18));
    painter.fillPath(path, plateFill(folder));

    Content content = Content::plate;
    // A cover that is set but has no picture falls through to the emoji, then to the apps.
    if (folder.cover && !cover.isNull()) {
        painter.save();
        painter.setClipPath(path);
        // Fills the plate without distortion: a 200 x 100 cover on a plate of 84 becomes 168 x 84,
        // and the clip cuts 42 from either side.
        const QSizeF fill =
            QSizeF(cover.size()).scaled(plate.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(plate.center().x() - fill.width() / 2,
                            plate.center().y() - fill.height() / 2, fill.width(), fill.height());
        painter.drawPixmap(target, cover, QRectF(cover.rect()));
        painter.restore();
        content = Content::cover;
    } else if (folder.emoji && !folder.emoji->isEmpty()) {
        // Truncation would give 0 on a plate just over 2 wide, hence the minimum of 1.
        painter.setFont(emojiFont(painter.font(), std::max(1, int(0.48 * d))));
        painter.setPen(Qt::white);
        painter.drawText(plate, Qt::AlignCenter, *folder.emoji);
        content = Content::emoji;
    } else if (!folder.apps.isEmpty()) {
        // Capped by the number of apps, so the index below stays within the list.
        const QList<QRectF> rects =
            miniRects(int(std::min<qsizetype>(folder.apps.size(), 9)), size, plate.center());
        for (int i = 0; i < rects.size(); ++i) {
            const QPixmap pixmap = icon(folder.apps.at(i));
            painter.drawPixmap(rects.at(i), pixmap, QRectF(pixmap.rect()));
        }
        content = Content::miniatures;
    }

    QPen outline(QColor(255, 255, 255, 71), 0.8);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 0.8 pen, with the radius reduced to match, so the stroke stays inside the
    // plate's edge.
    painter.drawRoundedRect(plate.adjusted(0.4, 0.4, -0.4, -0.4), r - 0.4, r - 0.4);
    painter.restore();
    return content;
}

} // namespace velmora::FolderIcon
