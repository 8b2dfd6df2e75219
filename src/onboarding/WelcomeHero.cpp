#include "onboarding/WelcomeHero.h"

#include "ui/Animator.h"
#include "ui/Blur.h"
#include "ui/Brand.h"
#include "ui/InkedPixmap.h"
#include "ui/Symbols.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::WelcomeHero {

namespace {

constexpr Spring kTileSpring{0.7, 0.7};
constexpr Spring kTextSpring{0.8, 0.75};
constexpr double kRadius = 12;
/// A tile turned so far that the cosine of its turn is below this is seen
/// almost edge on (within about 11 degrees).
constexpr double kEdgeOn = 0.2;

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

const std::array<QColor, kTiles>& colors() {
    static const std::array<QColor, kTiles> list{
        Brand::teal(),        Brand::accent(),     QColor(255, 149, 0),  QColor(255, 45, 85),
        QColor(175, 82, 222), QColor(52, 199, 89), QColor(255, 204, 0),  QColor(50, 173, 230),
        QColor(88, 86, 214),  QColor(0, 199, 190), QColor(255, 59, 48),  QColor(0, 122, 255),
        QColor(162, 132, 94), Brand::deepTeal(),   QColor(48, 176, 199), QColor(142, 142, 147),
        QColor(255, 149, 0),  QColor(175, 82, 222)};
    return list;
}

QPointF place(int i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    const double pitch = kTileSide + kTileGap;
    return {(column - (kColumns - 1) / 2.0) * pitch, (row - 1) * pitch};
}

TileFrame tile(int i, double t, bool reduceMotion) {
    const double p = kTileSpring.settled(t - kStagger * i);
    const double endScale = i == kKeyTile ? 1.12 : 1.0;
    TileFrame frame;
    frame.scale = 0.4 + (endScale - 0.4) * p;
    frame.opacity = std::clamp(p, 0.0, 1.0);
    if (!reduceMotion) {
        const double rest = 1 - p;
        frame.rotation = (7.0 * i + 40) * rest;
        frame.dx = ((i % kColumns) - 3) * 30.0 * rest;
        frame.dy = ((i / kColumns) - 1) * 60.0 * rest;
    } else {
        frame.rotation = 0;
        frame.dx = 0;
        frame.dy = 0;
    }
    return frame;
}

TextFrame text(double t, bool reduceMotion) {
    double p = 0;
    if (reduceMotion)
        p = t <= 0 ? 0
                   : QEasingCurve(QEasingCurve::OutQuad)
                         .valueForProgress(std::min(1.0, t / kReducedTextFade));
    else
        p = kTextSpring.settled(t - kTextDelay);
    return {std::clamp(p, 0.0, 1.0), kTextRise * (1 - p)};
}

double restTime(bool reduceMotion) {
    const double tiles = kStagger * (kTiles - 1) + kTileSpring.settleTime();
    const double words = reduceMotion ? kReducedTextFade : kTextDelay + kTextSpring.settleTime();
    return std::max(tiles, words);
}

Pictures::Pictures(double devicePixelRatio) {
    const double side = kTileSide + 2 * kMargin;
    const int pixels = int(std::ceil(side * devicePixelRatio));
    pictures_.reserve(kTiles);
    for (int i = 0; i < kTiles; ++i) {
        const bool key = i == kKeyTile;
        const QRectF rect(kMargin, kMargin, kTileSide, kTileSide);
        // The shadow: the tile's shape in black, blurred and moved down.
        QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(devicePixelRatio, devicePixelRatio);
            p.fillPath(rounded(rect.translated(0, key ? 6 : 2), kRadius),
                       QColor(0, 0, 0, key ? 102 : 51));
        }
        QImage image = Blur::blurred(std::move(shape), (key ? 10 : 4) * devicePixelRatio / 2);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(devicePixelRatio, devicePixelRatio);
        if (key) {
            p.fillPath(rounded(rect, kRadius), Qt::white);
            Symbols::paint(p, rect.adjusted(10, 10, -10, -10),
                           QStringLiteral("key.horizontal.fill"), Brand::accent(), 22);
        } else {
            // The gentle gradient of one colour: lighter at the top.
            const QColor base = colors()[std::size_t(i)];
            QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
            gradient.setColorAt(0, base.lighter(118));
            gradient.setColorAt(1, base);
            p.fillPath(rounded(rect, kRadius), gradient);
        }
        p.end();
        image.setDevicePixelRatio(devicePixelRatio);
        // The pixels that are not fully transparent, with one more on each
        // side where the picture has it.
        const QRect inked = InkedPixmap::inkedRect(image);
        used_.push_back(inked.isEmpty() ? QRect() : inked.adjusted(-1, -1, 1, 1) & image.rect());
        pictures_.push_back(std::move(image));
    }

    // The card: its shadow (black at 35 %, blurred, 14 down), then the
    // gradient from teal to ink.
    const QSizeF cardSide(kCardWidth + 2 * kCardMargin, kCardHeight + 2 * kCardMargin);
    const QSize cardPixels = (cardSide * devicePixelRatio).toSize();
    const QRectF card(kCardMargin, kCardMargin, kCardWidth, kCardHeight);
    QImage shadow(cardPixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(devicePixelRatio, devicePixelRatio);
        p.fillPath(rounded(card.translated(0, 14), 22), QColor(0, 0, 0, 89));
    }
    card_ = Blur::blurred(std::move(shadow), 12 * devicePixelRatio);
    QPainter p(&card_);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(devicePixelRatio, devicePixelRatio);
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, Brand::teal());
    gradient.setColorAt(0.5, Brand::deepTeal());
    gradient.setColorAt(1, Brand::ink());
    p.fillPath(rounded(card, 22), gradient);
    p.end();
    card_.setDevicePixelRatio(devicePixelRatio);
}

void paint(QPainter& painter, const QRectF& area, double t, bool reduceMotion,
           const Pictures& pictures) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = area.center();
    const QRectF card(centre.x() - kCardWidth / 2, centre.y() - kCardHeight / 2, kCardWidth,
                      kCardHeight);
    painter.drawImage(card.adjusted(-Pictures::kCardMargin, -Pictures::kCardMargin,
                                    Pictures::kCardMargin, Pictures::kCardMargin),
                      pictures.card());

    // The pictures carry their own soft edges: smoothing the sampling is
    // enough, and edge antialiasing of 18 tilted images would cost a frame.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double half = kTileSide / 2 + Pictures::kMargin;
    const QTransform base = painter.transform();
    for (int i = 0; i < kTiles; ++i) {
        const TileFrame f = tile(i, t, reduceMotion);
        if (f.opacity <= 0.001)
            continue;
        QMatrix4x4 m;
        m.rotate(float(f.rotation), 1.0f, float((i % 3) - 1), 0.0f);
        m.scale(float(f.scale));
        // Perspective as seen from twice the tile's side away.
        const QTransform local = m.toTransform(float(kTileSide * 2));
        const QPointF at = centre + place(i) + QPointF(f.dx, f.dy);
        const QTransform transform = local * QTransform::fromTranslate(at.x(), at.y()) * base;
        painter.setTransform(transform);
        painter.setOpacity(f.opacity);
        const QRectF square(-half, -half, 2 * half, 2 * half);
        const QImage& picture = pictures.picture(i);
        // A tile in flight, seen in perspective: each of its pixels is
        // fetched with a division of its own, on the raster engine's
        // threads while this one waits. Only the part of the picture with
        // pixels that show is drawn, where it lies in the square; around it
        // the whole picture would blend transparent pixels, which change
        // nothing, for about half of the fetching. The whole picture is
        // drawn where the part could sample a pixel differently: a tile
        // only moved or scaled (fixed-point sampling, cheap anyway), and a
        // tile seen almost edge on (a sliver, where the last bit of a
        // coordinate decides which pixel is taken).
        const bool edgeOn = std::abs(std::cos(qDegreesToRadians(f.rotation))) < kEdgeOn;
        if (transform.type() != QTransform::TxProject || edgeOn) {
            painter.drawImage(square, picture);
            continue;
        }
        const QRect used = pictures.used(i);
        if (used.isEmpty())
            continue;
        const double sx = square.width() / picture.width();
        const double sy = square.height() / picture.height();
        painter.drawImage(QRectF(square.x() + used.x() * sx, square.y() + used.y() * sy,
                                 used.width() * sx, used.height() * sy),
                          picture, QRectF(used));
    }
    painter.restore();
}

} // namespace velmora::WelcomeHero
