/*
 * Draws the cells of the grid: icon or folder, badge, running dot, drop marks, selection, hint and
 * label. Icons with their shadows, labels, folders and badges are rendered once into pictures and
 * kept under text keys, which hold neither size nor pixel ratio; useScale() therefore has to run
 * before a picture is asked for, and empties the caches when either value changes. paint() and
 * bounds() go through the same geometry helpers and the same pictures, so a change to what one
 * draws has to be made in what the other measures.
 */
#include "launcher/grid/TilePainter.h"

#include "launcher/IconCache.h"
#include "launcher/grid/FolderIcon.h"
#include "ui/Blur.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

namespace {

// Room around an icon for its shadow: radius 12 and offset 8 at most.
constexpr double kShadowMargin = 22;
/// Room above a label's ascent for the accents over capitals (a fifth of
/// the 12-point label font and more).
constexpr double kLabelLead = 4;
/// Clear device pixels around a label's picture, past where its shadow was
/// cut: a picture clear at its edges is filtered by the grid itself when
/// scaled (`InkedPixmap`).
constexpr int kLabelMargin = 1;

// Rounds and then limits, because the colour steps in styled() leave the range 0 to 1 and qRgba()
// keeps just the low eight bits: 1.05 gives 268, which is held at 255 and would otherwise wrap to
// 12.
int clampByte(double v) {
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

// Returns the icon in device pixels with its shadow beneath and a clear margin on all four sides.
// Size 64 at ratio 2 gives a side of 128 and a margin of 44, so a canvas of 216. The margin is the
// same for both shadows, so the resting and the hover picture line up when they are mixed.
QImage shadowed(const QImage& icon, double size, double dpr, bool hover) {
    const double radius = hover ? 12 : 6;
    const double offset = hover ? 8 : 4;
    const double alpha = hover ? 0.4 : 0.25;
    const int margin = int(std::ceil(kShadowMargin * dpr));
    const int side = int(std::lround(size * dpr));
    QImage canvas(side + 2 * margin, side + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // This painter lives in its own block because it has to end before the canvas is moved
        // into the blur.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(alpha);
        p.drawImage(QRect(margin, margin + int(std::lround(offset * dpr)), side, side), icon);
        // SourceIn paints only where the shifted icon left some alpha, so the shadow takes the
        // icon's outline and not that of its square.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(canvas.rect(), Qt::black);
    }
    canvas = Blur::blurred(std::move(canvas), radius * dpr / 2);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The sharp icon goes on last and without the offset, so the shadow shows below it.
    p.drawImage(QRect(margin, margin, side, side), icon);
    return canvas;
}

} // namespace

// One painter serves all callers, and so do its caches and its current scale: drawing in turn at
// two scales renders the pictures anew each time.
TilePainter& TilePainter::shared() {
    static TilePainter painter;
    return painter;
}

QColor TilePainter::hintYellow() {
    return QColor(255, 214, 10);
}
QColor TilePainter::hintGrey() {
    return QColor(152, 152, 157);
}
QColor TilePainter::badgeRed() {
    return QColor(255, 59, 48);
}

// Up to four characters are shown as they are, so "1234" stays, while "12345" becomes a single
// bullet that keeps the badge narrow.
QString TilePainter::badgeText(const QString& entry) {
    return entry.size() <= 4 ? entry : QString(QChar(0x2022));
}

// A folder is announced by its own title and number of apps; `name` is used for an app alone.
QString TilePainter::accessibilityTitle(const Tile& tile, const QString& name) {
    if (const Folder* folder = tile.asFolder())
        return localized("Folder %1, %2 apps").arg(folder->title).arg(folder->apps.size());
    return localized("Open %1").arg(name);
}

QString TilePainter::badgeDescription(const QString& entry) {
    return entry + localized(" notifications");
}

// Recolours an icon pixel by pixel. The standard style hands the source back untouched, in
// whatever format it has; the others return a converted copy.
QImage TilePainter::styled(const QImage& source, Prefs::IconStyle style) {
    if (style == Prefs::IconStyle::standard)
        return source;
    // Straight alpha, not premultiplied: the colour can be changed without regard to a pixel's
    // opacity.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            double r = qRed(px) / 255.0, g = qGreen(px) / 255.0, b = qBlue(px) / 255.0;
            double a = qAlpha(px) / 255.0;
            // Moves each channel away from or towards the pixel's luminance: k = 0 gives grey, k =
            // 1 changes nothing. The weights add up to 1, so a grey pixel stays as it is. `l` is
            // worked out before the channels are overwritten.
            const auto saturate = [&](double k) {
                const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                r = l + (r - l) * k;
                g = l + (g - l) * k;
                b = l + (b - l) * k;
            };
            switch (style) {
            case Prefs::IconStyle::dark:
                // Darkens first, then stretches the contrast around the middle. White goes from 1
                // to 0.82 to 0.868 and ends as 221; black goes below zero and is held at 0.
                r -= 0.18, g -= 0.18, b -= 0.18;
                r = 0.5 + (r - 0.5) * 1.15, g = 0.5 + (g - 0.5) * 1.15, b = 0.5 + (b - 0.5) * 1.15;
                saturate(0.9);
                break;
            case Prefs::IconStyle::tinted:
                // Grey first, so that the tint depends on brightness alone. White comes to 0.6,
                // 0.9 and 0.95, and black is lifted to 0.05, which is 13.
                saturate(0);
                r *= 0.55, g *= 0.85, b *= 0.9;
                r += 0.05, g += 0.05, b += 0.05;
                break;
            case Prefs::IconStyle::clear:
                // Takes out most of the colour and lowers the alpha to 0.7 of what it was, so
                // clear pixels stay clear and the icon lets the ground through.
                saturate(0.25);
                a *= 0.7;
                break;
            case Prefs::IconStyle::standard:
                break;
            }
            line[x] = qRgba(clampByte(r), clampByte(g), clampByte(b), clampByte(a));
        }
    }
    if (style == Prefs::IconStyle::clear) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = image.width();
        const double inset = 0.08 * s;
        const double scale = s / 100.0; // the stroke is 1 pt of a 100 pt icon at most
        // The width follows the image's device pixels but never falls below 1: an image 200 wide
        // gets a stroke of 2, one 64 wide a stroke of 1.
        QPen pen(QColor(255, 255, 255, 89), std::max(1.0, scale));
        p.setPen(pen);
        const QRectF box(inset, inset, s - 2 * inset, s - 2 * inset);
        // A stroke is centred on its path, so the path moves in by half the pen to keep the stroke
        // inside the box.
        const double half = pen.widthF() / 2;
        p.drawRoundedRect(box.adjusted(half, half, -half, -half), 0.22 * s, 0.22 * s);
    }
    return image;
}

// Has to run before the picture methods and before the helpers that read `size_`. The cache keys
// carry neither value, so pictures of another scale would otherwise be found and drawn at the
// wrong size.
void TilePainter::useScale(double size, double dpr) {
    if (size == size_ && dpr == dpr_)
        return;
    clear();
    size_ = size;
    dpr_ = dpr;
}

// A hit also stamps the entry with the next tick of the clock, which is the order trim() removes
// by. The pointer leads into the shelf and ends with its entry.
const InkedPixmap* PixmapShelf::find(const QString& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return nullptr;
    it->used = ++clock_;
    return &it->pixmap;
}

// Adds a picture, or replaces the one under the same key, and keeps `bytes_` equal to the sum over
// the entries. The cost is width times height times whole bytes per pixel: 64 by 64 at depth 32
// counts 16384.
const InkedPixmap& PixmapShelf::insert(const QString& key, const QPixmap& pixmap) {
    const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
    const auto old = entries_.constFind(key);
    if (old != entries_.constEnd()) {
        // The old picture's bytes go first, so that it is not counted twice when trim() weighs the
        // total.
        bytes_ -= old->bytes;
        entries_.erase(old);
    }
    // Room is made before the new entry is in, so the picture about to be returned cannot be the
    // one removed.
    trim(bytes);
    bytes_ += bytes;
    return entries_.insert(key, Entry{InkedPixmap(pixmap), ++clock_, bytes})->pixmap;
}

// Makes space for `room` more bytes. Nothing happens while the total fits, nor while no more than
// `kKeep` entries are left, so the shelf may stay over its limit when a few pictures are large.
void PixmapShelf::trim(qint64 room) {
    if (bytes_ + room <= limit_ || entries_.size() <= kKeep)
        return;
    // Down to three quarters, oldest first, sparing the last drawn.
    std::vector<std::pair<quint64, QString>> order;
    order.reserve(size_t(entries_.size()));
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        order.emplace_back(it->used, it.key());
    std::sort(order.begin(), order.end());
    // The new picture is counted in the three quarters: with a limit of 100 and a room of 10 the
    // old entries shrink to 65 at most, if enough of them may go. A large `room` makes this
    // negative, and then all removable entries go.
    const qint64 target = limit_ * 3 / 4 - room;
    // The early return leaves more than `kKeep` entries here, so the subtraction cannot wrap below
    // zero.
    const size_t removable = order.size() - size_t(kKeep);
    for (size_t i = 0; i < removable && bytes_ > target; ++i) {
        const auto it = entries_.find(order[i].second);
        bytes_ -= it->bytes;
        entries_.erase(it);
    }
}

// Looks at every key, as the prefix is no key itself. erase() hands back the next position, so the
// iterator moves on by itself only when the entry stays.
void PixmapShelf::removePrefixed(const QString& prefix) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it.key().startsWith(prefix)) {
            bytes_ -= it->bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void PixmapShelf::clear() {
    entries_.clear();
    bytes_ = 0;
}

// Drops what was drawn from one app's icon, in all styles and shadows. The line break closes the
// id in the key: forgetting "a.b" leaves the pictures of "a.b.c" alone. Labels and badges show
// text only and stay.
void TilePainter::forget(const QString& bundleID) {
    icons_.removePrefixed(bundleID + QLatin1Char('\n'));
    // A folder may show the app in its miniature grid.
    folders_.clear();
}

// Empties the four caches but leaves `size_` and `dpr_`, so the next picture is drawn at the same
// scale.
void TilePainter::clear() {
    badges_.clear();
    icons_.clear();
    labels_.clear();
    folders_.clear();
}

// Keys end in `r` for a picture made from the final icon and in `p` for one made before the icon
// cache held it. App "x" in style 2 under the pointer thus has the keys "x\n2hr" and "x\n2hp".
// Once the icon is held, the key changes to the `r` form and the picture is drawn again.
const InkedPixmap& TilePainter::iconPixmap(const QString& bundleID, Prefs::IconStyle style,
                                           bool hover) {
    IconCache& cache = IconCache::shared();
    // The picture drawn from the final icon stays in use even when the icon
    // cache has let the icon go since: no flash of the placeholder.
    const QString stem = bundleID + QLatin1Char('\n') + QString::number(int(style)) +
                         (hover ? QLatin1Char('h') : QLatin1Char('-'));
    if (const InkedPixmap* drawn = icons_.find(stem + QLatin1Char('r')))
        return *drawn;
    // Asked before the icon is fetched, so the key records the state the cache was in at that
    // time.
    const bool ready = cache.holds(bundleID);
    const QString key = stem + (ready ? QLatin1Char('r') : QLatin1Char('p'));
    if (const InkedPixmap* drawn = icons_.find(key))
        return *drawn;
    const QImage source = cache.icon(bundleID).toImage();
    const int side = int(std::lround(size_ * dpr_));
    const QImage scaled =
        source.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Styled after scaling, so the clear style's stroke is measured in the pixels it will be shown
    // with, and before the shadow, so the shadow pixels are not recoloured.
    QPixmap pixmap = QPixmap::fromImage(shadowed(styled(scaled, style), size_, dpr_, hover));
    pixmap.setDevicePixelRatio(dpr_);
    return icons_.insert(key, pixmap);
}

// Returns one or two lines. "Photo Album Manager" with room for "Photo Album" gives that and
// "Manager"; a rest that is still too long is cut at its end.
QStringList TilePainter::labelLines(const QString& text, const QFont& font, double width) {
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // Only the first line is laid out: it tells where the text breaks, and what follows is handled
    // as one piece.
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    layout.endLayout();
    // A first word longer than the line is cut at its end on one line:
    // broken in two it would read as two words ("Dienstprogramm" / "e").
    if (first.naturalTextWidth() > width)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    const qsizetype end = first.textStart() + first.textLength();
    const QString rest = text.mid(end).trimmed();
    // Both parts are trimmed, as a space left at the break would push the line off centre when it
    // is measured.
    QStringList lines{text.left(end).trimmed()};
    if (!rest.isEmpty())
        lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return lines;
}

// Draws the name in white over a soft shadow and keeps it under the text alone. The picture is 40
// wider than the icon, a width that labelAt() counts on: size 64 at ratio 2 gives 208 pixels, and
// 210 with the margin.
const InkedPixmap& TilePainter::labelPixmap(const QString& text) {
    if (const InkedPixmap* drawn = labels_.find(text))
        return *drawn;
    {
        const double width = size_ + 40;
        QFont font;
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        // A name too long for the line wraps onto a second line under the
        // cell, in the gap to the next row, rather than losing its middle.
        const QStringList lines = labelLines(text, font, width);
        // Accents over capitals rise above the font's ascent: the picture
        // holds the ascent and descent with room above, and the text is
        // drawn at its baseline without a clip.
        const double baseline = kLabelLead + metrics.ascent();
        const double step = metrics.lineSpacing();
        const double height =
            baseline + (lines.size() - 1) * step + metrics.descent() + 4; // 4: the shadow's spread
        QImage image(int(std::ceil(width * dpr_)), int(std::ceil(height * dpr_)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr_);
        image.fill(Qt::transparent);
        const auto draw = [&](QPainter& p, double shift) {
            p.setFont(font);
            p.setRenderHint(QPainter::TextAntialiasing);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Each line is centred on its own width, so a short second line sits under the
                // middle of the first.
                const double x = (width - metrics.horizontalAdvance(lines[i])) / 2;
                p.drawText(QPointF(x, baseline + i * step + shift), lines[i]);
            }
        };
        {
            // The shadow is the same text, half black and 1 lower. It is blurred before the white
            // text goes on, which therefore stays sharp.
            QPainter p(&image);
            p.setPen(QColor(0, 0, 0, 128));
            draw(p, 1);
        }
        image = Blur::blurred(std::move(image), dpr_);
        {
            QPainter p(&image);
            p.setPen(Qt::white);
            draw(p, 0);
        }
        // The copy's pixels past the picture's edges are clear.
        QPixmap pixmap = QPixmap::fromImage(image.copy(
            image.rect().adjusted(-kLabelMargin, -kLabelMargin, kLabelMargin, kLabelMargin)));
        pixmap.setDevicePixelRatio(dpr_);
        return labels_.insert(text, pixmap);
    }
}

// The key holds what can change the picture: the folder's colour, emoji and cover, the style, and
// the first nine apps in order.
const InkedPixmap& TilePainter::folderPixmap(const Folder& folder, Prefs::IconStyle style) {
    IconCache& cache = IconCache::shared();
    QPixmap cover;
    // Fetched before the lookup, since the key notes whether the cover is there: the picture is
    // drawn again when it arrives.
    if (folder.cover)
        cover = cache.cover(*folder.cover);
    QString key = folder.id.toString() + folder.color.value_or(QString()) + QLatin1Char('\n') +
                  folder.emoji.value_or(QString()) + QLatin1Char('\n') +
                  folder.cover.value_or(QString()) + (cover.isNull() ? u'-' : u'c') +
                  QString::number(int(style));
    // Each app adds whether its icon is held, so a folder drawn with a missing icon gets a new key
    // once the icon comes.
    for (qsizetype i = 0; i < std::min<qsizetype>(folder.apps.size(), 9); ++i)
        key +=
            QLatin1Char('\n') + folder.apps.at(i) + (cache.holds(folder.apps.at(i)) ? u'r' : u'p');
    if (const InkedPixmap* drawn = folders_.find(key))
        return *drawn;
    {
        const int side = int(std::ceil(size_ * dpr_));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr_);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            // The preview's icons take the style as the tiles do; they are
            // scaled down to about their drawn size first.
            const int side = std::max(1, int(std::ceil(size_ * dpr_ / 2)));
            FolderIcon::paint(p, folder, QRectF(0, 0, size_, size_), size_, cover,
                              [&cache, style, side](const QString& id) {
                                  const QPixmap icon = cache.icon(id);
                                  if (style == Prefs::IconStyle::standard)
                                      return icon;
                                  return QPixmap::fromImage(
                                      styled(icon.toImage().scaled(side, side, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation),
                                             style));
                              });
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(dpr_);
        return folders_.insert(key, pixmap);
    }
}

// Centred across the cell and flush with its top. In a cell 104 wide at the origin, size 64 gives
// a left edge of 20 and a top of 0.
QRectF TilePainter::iconRect(const QRectF& cell, double size) {
    return {cell.center().x() - size / 2, cell.top(), size, size};
}

// The picture has just the icon's size, with no room for a shadow, so an app's icon is styled
// afresh instead of taken from the shadowed ones. Folders come from the cache, which is why the
// scale is set first; a scale other than the grid's empties the caches.
QPixmap TilePainter::dragImage(const Tile& tile, double size, Prefs::IconStyle style, double dpr) {
    useScale(size, dpr);
    QPixmap out(int(std::ceil(size * dpr)), int(std::ceil(size * dpr)));
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const Folder* folder = tile.asFolder()) {
        p.drawPixmap(QPointF(0, 0), folderPixmap(*folder, style).pixmap());
    } else {
        const QImage icon = styled(IconCache::shared()
                                       .icon(*tile.asApp())
                                       .toImage()
                                       .scaled(int(size * dpr), int(size * dpr),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                   style);
        p.drawImage(QRectF(0, 0, size, size), icon);
    }
    return out;
}

// Makes each pixel either fully clear or fully opaque. Over black, a white pixel of alpha 39
// vanishes, one of 40 becomes an opaque grey of 40, and one of 128 a grey of 128.
QPixmap TilePainter::opaqueShape(const QPixmap& image, const QColor& ground) {
    // Faint pixels (soft shadows, the last of an antialiased edge) fall
    // outside the shape; the rest are blended over the ground.
    constexpr int kShapeAlpha = 40;
    // With straight alpha the channels can be weighted directly; premultiplied ones would have the
    // alpha applied twice.
    QImage in = image.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < in.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int a = qAlpha(from[x]);
            if (a < kShapeAlpha) {
                to[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const auto mix = [a](int top, int under) {
                return (top * a + under * (255 - a)) / 255;
            };
            to[x] = qRgb(mix(qRed(from[x]), ground.red()), mix(qGreen(from[x]), ground.green()),
                         mix(qBlue(from[x]), ground.blue()));
        }
    }
    QPixmap pixmap = QPixmap::fromImage(out);
    pixmap.setDevicePixelRatio(image.devicePixelRatio());
    return pixmap;
}

// Moves back by the margin that shadowed() adds, so the icon inside the picture lands on `icon`.
QPointF TilePainter::iconAt(const QRectF& icon) {
    return icon.topLeft() - QPointF(kShadowMargin, kShadowMargin);
}

// Takes the room above the ascent and the clear edge off again, so the ascent begins 10 below the
// icon. With the icon's bottom at 64 and ratio 2 the picture starts at 69.5, and the ascent at
// 69.5 + 0.5 + 4 = 74.
QPointF TilePainter::labelAt(const InkedPixmap& label, const QRectF& cell, double size) {
    const double margin = kLabelMargin / label.pixmap().devicePixelRatio();
    return {cell.center().x() - (size + 40) / 2 - margin,
            iconRect(cell, size).bottom() + 10 - kLabelLead - margin};
}

// Without labels this is a square 8 larger than the icon on each side. With labels it spans the
// cell's width and reaches down to 2 past the label, so it needs the label's picture and thus the
// scale set beforehand.
QRectF TilePainter::highlightBox(const TileLook& look, const QRectF& cell) {
    // Around the icon and, with labels, the whole label under it.
    const double s = look.size;
    const QRectF icon = iconRect(cell, s);
    const double side = s + 16;
    QRectF box(icon.center().x() - side / 2, icon.center().y() - side / 2, side, side);
    if (look.labels) {
        const QPixmap& label = labelPixmap(look.name).pixmap();
        box.setLeft(cell.left() - 2);
        box.setRight(cell.right() + 2);
        box.setBottom(icon.bottom() + 10 - kLabelLead +
                      (label.height() - 2 * kLabelMargin) / label.devicePixelRatio() + 2);
    }
    return box;
}

// Spans from 3 to 7 below the icon, which keeps it above the label's ascent at 10.
QRectF TilePainter::runningDot(const QRectF& icon) {
    return {icon.center().x() - 2, icon.bottom() + 7 - 4, 4, 4};
}

// Half the pen of 2 is taken off each side, so the stroke's outer edge lies 5 outside the icon:
// size 64 gives a path of 72 and an outer edge of 74.
QRectF TilePainter::ringRect(const QRectF& icon, double size) {
    const double side = size + 10;
    const QPointF centre = icon.center();
    return {centre.x() - side / 2 + 1, centre.y() - side / 2 + 1, side - 2, side - 2};
}

// Both sides mirror each other: the bar covers 12 to 9 left of the icon, or 9 to 12 right of it.
// The 3 taken off on the right is the bar's own width.
QRectF TilePainter::barRect(const QRectF& icon, double size, DropZone side) {
    const double height = 0.8 * size;
    const double x = side == DropZone::before ? icon.left() - 12 : icon.right() + 12 - 3;
    return {x, icon.center().y() - height / 2, 3, height};
}

// Centred towards the icon's top-right corner: for size 64, 25.6 to the right of and above the
// middle. It reads `size_`, so the scale has to be set.
QRectF TilePainter::selectionDisc(const QRectF& icon) const {
    const double side = 22; // the title-2 text size
    const QPointF centre(icon.center().x() + 0.4 * size_, icon.center().y() - 0.4 * size_);
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

// The style hint lets Qt pick another fixed-width font where the named one is not installed.
QFont TilePainter::hintFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setWeight(QFont::Black);
    return font;
}

// Sits over the upper edge of the icon: for size 64 its centre is 26.88 above the middle, and the
// edge is 32 above. paintHint() draws in this same box, so measure and drawing agree.
QRectF TilePainter::hintBox(const QRectF& icon, const QString& hint) const {
    const QFontMetricsF metrics(hintFont());
    const double width = metrics.horizontalAdvance(hint) + 12;
    const double height = metrics.height() + 4;
    const QPointF centre(icon.center().x(), icon.center().y() - 0.42 * size_);
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Gives the area paint() covers for the same look, part by part under the same conditions. It
// draws missing pictures into the caches on the way. `dpr` should be the ratio of the device
// painted on, or the two calls empty each other's caches.
QRectF TilePainter::bounds(const TileLook& look, const QRectF& cell, double dpr) {
    useScale(look.size, dpr);
    const double s = look.size;
    const QRectF icon = iconRect(cell, s);
    // A picture's inked part where it is drawn.
    const auto placed = [](const InkedPixmap& picture, QPointF at) {
        const QRect& ink = picture.inked();
        const double ratio = picture.pixmap().devicePixelRatio();
        // A picture without ink gives a null rectangle, which adds nothing to a union.
        return ink.isEmpty()
                   ? QRectF()
                   : QRectF(at + QPointF(ink.topLeft()) / ratio, QSizeF(ink.size()) / ratio);
    };
    // Antialiased shapes reach a pixel past their outline.
    const auto shape = [](const QRectF& rect, double pen = 0) {
        const double reach = pen / 2 + 1;
        return rect.adjusted(-reach, -reach, reach, reach);
    };
    QRectF out;
    if (look.highlighted)
        out |= shape(highlightBox(look, cell));
    // What the pose scales about the icon's centre.
    const TilePose& pose = look.pose;
    // Gathered apart from the rest, because paint() puts only the picture, badge and dot under the
    // pose's scale.
    QRectF scaled;
    if (const Folder* folder = look.tile.asFolder()) {
        scaled = placed(folderPixmap(*folder, look.style), icon.topLeft());
    } else {
        const QString& bundleID = *look.tile.asApp();
        // While the shadow is between 0 and 1 both pictures are drawn, so both are counted.
        if (pose.shadow < 1)
            scaled |= placed(iconPixmap(bundleID, look.style, false), iconAt(icon));
        if (pose.shadow > 0)
            scaled |= placed(iconPixmap(bundleID, look.style, true), iconAt(icon));
        if (look.badge) {
            const auto& [picture, width] = badge(badgeText(*look.badge));
            scaled |= shape(placed(picture, badgeAt(icon, width)));
        }
        if (look.running)
            scaled |= shape(runningDot(icon));
    }
    if (pose.scale != 1.0) {
        const QPointF centre = icon.center();
        // Scales about the icon's centre, as paint() does: at 1.12 an icon edge 32 from the centre
        // moves to 35.84.
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.scale(pose.scale, pose.scale);
        t.translate(-centre.x(), -centre.y());
        scaled = t.mapRect(scaled);
    }
    out |= scaled;
    // The 2 is the width of the ring's pen in paint(), whose outer half lies beyond the path.
    if (pose.ring > 0)
        out |= shape(ringRect(icon, s), 2);
    if (pose.bar > 0)
        out |= shape(barRect(icon, s, pose.barSide));
    if (look.selected && look.tile.asApp())
        out |= shape(selectionDisc(icon));
    if (look.hint)
        out |= shape(hintBox(icon, *look.hint));
    if (look.labels) {
        const InkedPixmap& label = labelPixmap(look.name);
        out |= placed(label, labelAt(label, cell, s));
    }
    return out;
}

// Draws from back to front: highlight, picture with badge and dot, drop marks, selection, hint,
// label. The outer save and restore give the caller's painter back unchanged, so the helpers may
// leave their own pen and brush set.
void TilePainter::paint(QPainter& painter, const TileLook& look, const QRectF& cell) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    useScale(look.size, dpr);
    const double s = look.size;
    const QRectF icon = iconRect(cell, s);
    const QPointF centre = icon.center();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (look.highlighted) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 41));
        painter.drawRoundedRect(highlightBox(look, cell), 0.26 * s, 0.26 * s);
    }

    const TilePose& pose = look.pose;
    painter.save();
    if (pose.scale != 1.0) {
        // Moving the origin to the centre and back keeps the centre in place while the icon grows.
        painter.translate(centre);
        painter.scale(pose.scale, pose.scale);
        painter.translate(-centre);
    }
    if (const Folder* folder = look.tile.asFolder()) {
        // Folder plates are not styled and cast the lighter shadow only.
        folderPixmap(*folder, look.style).draw(painter, icon.topLeft());
    } else {
        const QString& bundleID = *look.tile.asApp();
        const QPointF at = iconAt(icon);
        // Between the resting and the hover shadow both pictures are mixed.
        if (pose.shadow < 1) {
            // The two pictures share the painter's opacity: a shadow of 0.25 draws the resting one
            // at 0.75 of it and the hover one at 0.25. At either end a single picture is drawn in
            // full. The old value is put back so that badge and dot do not fade.
            const double opacity = painter.opacity();
            if (pose.shadow > 0)
                painter.setOpacity(opacity * (1 - pose.shadow));
            iconPixmap(bundleID, look.style, false).draw(painter, at);
            painter.setOpacity(opacity);
        }
        if (pose.shadow > 0) {
            const double opacity = painter.opacity();
            if (pose.shadow < 1)
                painter.setOpacity(opacity * pose.shadow);
            iconPixmap(bundleID, look.style, true).draw(painter, at);
            painter.setOpacity(opacity);
        }
        if (look.badge)
            paintBadge(painter, icon, badgeText(*look.badge));
        if (look.running) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 217));
            painter.drawEllipse(runningDot(icon));
        }
    }
    // Ends the pose's scale: the ring, bar, selection, hint and label keep their size and place
    // while the icon grows.
    painter.restore();

    if (pose.ring > 0) {
        // The pose's ring value scales the alpha: 0.5 gives 102 of the full 204.
        QPen ring(QColor(255, 255, 255, int(std::lround(204 * pose.ring))), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ringRect(icon, s), 0.24 * s - 1, 0.24 * s - 1);
    }
    if (pose.bar > 0) {
        painter.setPen(Qt::NoPen);
        QColor white(Qt::white);
        white.setAlphaF(float(pose.bar));
        painter.setBrush(white);
        painter.drawRoundedRect(barRect(icon, s, pose.barSide), 1.5, 1.5);
    }

    // Folders get no selection mark, even when `selected` is set; bounds() has the same condition.
    if (look.selected && look.tile.asApp())
        paintSelection(painter, icon);
    if (look.hint)
        paintHint(painter, icon, *look.hint, look.hintGrey);

    if (look.labels) {
        const InkedPixmap& label = labelPixmap(look.name);
        label.draw(painter, labelAt(label, cell, s));
    }
    painter.restore();
}

// Keeps each text's picture along with its width in logical units. The pixmap is rounded up to
// whole pixels, so its own width could be slightly too large to place the badge's right edge by.
const std::pair<InkedPixmap, double>& TilePainter::badge(const QString& text) {
    auto it = badges_.find(text);
    if (it == badges_.end()) {
        QFont font;
        // The text grows with the icon but is at least 11: size 64 would give 9.6 and gets 11,
        // size 100 gives 15.
        font.setPixelSize(std::max(1, int(std::lround(std::max(0.15 * size_, 11.0)))));
        font.setBold(true);
        const QFontMetricsF metrics(font);
        // Never narrower than high, so with ends rounded by half the height a single digit sits in
        // a circle.
        const double width = std::max(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        const double height = metrics.height() + 4;
        QPixmap pixmap(int(std::ceil(width * dpr_)), int(std::ceil(height * dpr_)));
        pixmap.setDevicePixelRatio(dpr_);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QRectF badge(0, 0, width, height);
        p.setPen(Qt::NoPen);
        p.setBrush(badgeRed());
        p.drawRoundedRect(badge, height / 2, height / 2);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
        // The painter has to let go of the pixmap before it is handed on to `InkedPixmap`.
        p.end();
        it = badges_.insert(text, {InkedPixmap(pixmap), width});
    }
    return *it;
}

QPointF TilePainter::badgeAt(const QRectF& icon, double width) {
    // Its top-right corner 6 right of and 4 above the icon's.
    return {icon.right() + 6 - width, icon.top() - 4};
}

void TilePainter::paintBadge(QPainter& painter, const QRectF& icon, const QString& text) {
    const auto& [picture, width] = badge(text);
    picture.draw(painter, badgeAt(icon, width));
}

void TilePainter::paintHint(QPainter& painter, const QRectF& icon, const QString& hint,
                            bool grey) const {
    const QFont font = hintFont();
    const QRectF box = hintBox(icon, hint);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey ? hintGrey() : hintYellow());
    painter.drawRoundedRect(box, 5, 5);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, hint);
}

// The tick's points are fractions of the disc, so it follows the disc's size. At 22 it runs from
// (6.16, 11.44) down to (9.68, 14.96) and up to (16.06, 7.92), measured from the disc's top left.
void TilePainter::paintSelection(QPainter& painter, const QRectF& icon) const {
    const QRectF disc = selectionDisc(icon);
    const double side = disc.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Brand::accent());
    painter.drawEllipse(disc);
    QPen check(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(disc.left() + 0.28 * side, disc.top() + 0.52 * side);
    path.lineTo(disc.left() + 0.44 * side, disc.top() + 0.68 * side);
    path.lineTo(disc.left() + 0.73 * side, disc.top() + 0.36 * side);
    painter.drawPath(path);
}

} // namespace velmora
