#pragma once

#include "app/Prefs.h"
#include "core/grid/Board.h"
#include "launcher/grid/TileDrag.h"
#include "launcher/grid/TileMotion.h"
#include "ui/InkedPixmap.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QPainter;

namespace velmora {

/// Everything one cell of the grid shows, gathered by its grid.
struct TileLook {
    Tile tile;
    double size = 88; ///< icon size S
    bool labels = true;
    QString name;                 ///< label text (plain text)
    std::optional<QString> badge; ///< Dock badge text, when shown
    bool running = false;
    bool selected = false;
    bool highlighted = false;
    TilePose pose; ///< hover and drop looks, as they move
    std::optional<QString> hint;
    bool hintGrey = false;
    Prefs::IconStyle style = Prefs::IconStyle::standard;
    bool operator==(const TileLook&) const = default;
};

/// Pictures by key, holding at most `limit` bytes: past it the pictures
/// drawn longest ago go, but never the `kKeep` drawn last (a frame's worth
/// of pages). Each is held with its inked part, found once as it comes.
class PixmapShelf {
public:
    explicit PixmapShelf(qint64 limit) : limit_(limit) {}
    /// The picture under `key`, marked as drawn now; null when none.
    const InkedPixmap* find(const QString& key);
    /// Holds `pixmap` under `key`, first making room for it.
    const InkedPixmap& insert(const QString& key, const QPixmap& pixmap);
    /// Drops the pictures whose key starts with `prefix`.
    void removePrefixed(const QString& prefix);
    void clear();
    qsizetype size() const { return entries_.size(); }
    qint64 bytes() const { return bytes_; }

    static constexpr qsizetype kKeep = 128;

private:
    struct Entry {
        InkedPixmap pixmap;
        quint64 used = 0;
        qint64 bytes = 0;
    };
    void trim(qint64 room);

    QHash<QString, Entry> entries_;
    qint64 limit_;
    qint64 bytes_ = 0;
    quint64 clock_ = 0;
};

/// Paints grid cells from cached pixmaps: each icon at its style and size
/// with its shadow, each label, each folder icon. A cache keeps only the
/// size and pixel ratio drawn last; a new size drops the old pictures. The
/// pictures of icons and labels share the icon cache's memory limit, a
/// third of it beside the cache's own two thirds: what scrolled out of view
/// longest ago is drawn again when it comes back.
/// Main thread only.
class TilePainter {
public:
    /// The shared painter of the launcher's grids.
    static TilePainter& shared();

    /// Paints the cell into `cell` (S + 44 wide). The icon square sits at
    /// the top, centred; the label under it.
    void paint(QPainter& painter, const TileLook& look, const QRectF& cell);
    /// Where `paint` draws the cell in `look`, in the same coordinates: no
    /// pixel it touches lies outside (the filtering of a scaled painter
    /// aside). It makes the pictures it needs, as painting does. `dpr` is
    /// the device pixel ratio painting will have.
    QRectF bounds(const TileLook& look, const QRectF& cell, double dpr);
    /// The icon square of a cell.
    static QRectF iconRect(const QRectF& cell, double size);
    /// The icon alone at S x S (drag image).
    QPixmap dragImage(const Tile& tile, double size, Prefs::IconStyle style, double dpr);
    /// `image` made fit for a window that nothing blends (no compositor):
    /// every pixel either clear or opaque, the translucent ones laid over
    /// `ground`, so that the window's shape is the picture's and no black or
    /// grey box shows around it.
    static QPixmap opaqueShape(const QPixmap& image, const QColor& ground);

    /// The badge text shown for a Dock badge entry: the entry up to 4
    /// characters, else a bullet.
    static QString badgeText(const QString& entry);
    /// The spoken name of a tile: "Open <name>" or "Folder <title>, <n> apps".
    static QString accessibilityTitle(const Tile& tile, const QString& name);
    /// The spoken form of a Dock badge: the full entry and " notifications".
    static QString badgeDescription(const QString& entry);
    /// The yellow of a live hint and the grey of one that no longer matches.
    static QColor hintYellow();
    static QColor hintGrey();
    static QColor badgeRed();

    /// The lines of a label `width` wide: the name when it fits, else as
    /// many of its words as fit on a first line and the rest on a second,
    /// cut at its end ("GNU Image" / "Manipulation Pro…"); a first word
    /// longer than the width is cut at its end on one line.
    static QStringList labelLines(const QString& text, const QFont& font, double width);

    /// The app icon applied with an icon style (pixel effects only).
    static QImage styled(const QImage& image, Prefs::IconStyle style);

    /// Forgets every cached picture of the app (its icon arrived).
    void forget(const QString& bundleID);
    /// Forgets every cached picture.
    void clear();
    /// Bytes each kind of picture (icons, labels, folders) may hold.
    static constexpr qint64 kShelfBytes = 8LL * 1024 * 1024 / 3;

private:
    void useScale(double size, double dpr);
    const InkedPixmap& iconPixmap(const QString& bundleID, Prefs::IconStyle style, bool hover);
    const InkedPixmap& labelPixmap(const QString& text);
    /// The folder's picture: its plate as it is, the icons of its preview
    /// in the icon style.
    const InkedPixmap& folderPixmap(const Folder& folder, Prefs::IconStyle style);
    /// Where each part of a cell goes, for `paint` and `bounds` alike.
    static QPointF iconAt(const QRectF& icon);
    static QPointF labelAt(const InkedPixmap& label, const QRectF& cell, double size);
    QRectF highlightBox(const TileLook& look, const QRectF& cell);
    static QRectF runningDot(const QRectF& icon);
    static QRectF ringRect(const QRectF& icon, double size);
    static QRectF barRect(const QRectF& icon, double size, DropZone side);
    QRectF selectionDisc(const QRectF& icon) const;
    static QFont hintFont();
    QRectF hintBox(const QRectF& icon, const QString& hint) const;
    /// The badge's picture for `text` and its width in points.
    const std::pair<InkedPixmap, double>& badge(const QString& text);
    static QPointF badgeAt(const QRectF& icon, double width);
    void paintBadge(QPainter& painter, const QRectF& icon, const QString& text);
    void paintHint(QPainter& painter, const QRectF& icon, const QString& hint, bool grey) const;
    void paintSelection(QPainter& painter, const QRectF& icon) const;

    double size_ = 0;
    double dpr_ = 0;
    PixmapShelf icons_{kShelfBytes};                        ///< bundle ID + style + hover
    PixmapShelf labels_{kShelfBytes};                       ///< label text
    PixmapShelf folders_{kShelfBytes};                      ///< folder id + content
    QHash<QString, std::pair<InkedPixmap, double>> badges_; ///< badge text: picture, width
};

} // namespace velmora
