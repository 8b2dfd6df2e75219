#pragma once

#include "core/base/Shared.h"
#include "core/base/WorkerPool.h"
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace velmora {

/// The app icons every view draws, by bundle ID: the user's custom picture
/// when the board names one, else the app's own icon, else the "app.dashed"
/// placeholder. Folder cover pictures are held here too, by path.
///
/// No file is read or decoded on the main thread. After each scan (`warm()`)
/// and after `clear()` the icons of the scanned apps are decoded on a pool
/// of worker threads, in grid order, and handed back to the main thread a
/// few at a time. A lookup that is not ready yet returns the placeholder at
/// once and `iconReady` names the app when its picture arrives, so a view
/// repaints that tile only. Icons are decoded only at the one size the views
/// draw: the largest tile size times the screens' pixel ratio (at most twice
/// the tile size).
///
/// The pictures held, app icons and folder covers alike, stay within a
/// byte budget. Warming decodes only the icons of the launcher's first page
/// and the next, where every showing opens; past the budget the pictures
/// used longest ago are dropped and decoded again when a view asks for
/// them. Views ask ahead (`prefetch()`) for the page in view and the pages
/// beside it, which are decoded first and never dropped while they are the
/// pages asked for, however small the budget: a page the user turns to
/// shows its pictures, not placeholders.
///
/// Main thread only, apart from the decoding work it starts itself.
class IconCache : public QObject {
    Q_OBJECT
public:
    static IconCache& shared();
    ~IconCache() override;

    /// The icon of the app: the held picture, or the placeholder while the
    /// picture is still being decoded. Never null. A hit reads nothing but
    /// the cache; a miss only starts the decoding.
    QPixmap icon(const QString& bundleID);
    /// True when `icon(bundleID)` gives its final picture.
    bool holds(const QString& bundleID) const { return icons_.contains(bundleID); }
    /// Marks the apps' pictures as wanted now, so that they are kept until
    /// the next call names others, and starts decoding those not held, ahead
    /// of a warm-up.
    void prefetch(const QStringList& bundleIDs);

    /// Forgets every picture (the user chose or reset a custom icon), then
    /// decodes the icons of all scanned apps again.
    void clear();
    /// Holds `image` as the icon of `bundleID`, replacing any other.
    void store(const QImage& image, const QString& bundleID);
    /// Starts decoding the icons of the tiles of the launcher's first two
    /// pages (`openingTiles()`) that are not held or on their way yet, and
    /// of the apps the grid does not show when the whole grid fits there.
    /// When the size the views draw has changed since the last call, every
    /// picture is dropped and decoded again at the new size.
    void warm();
    /// The tiles of the launcher's first page and the next, as the paged
    /// grid lays them out (the usual grid of 7 by 5 until it has).
    int openingTiles() const { return openingTiles_; }
    void setOpeningTiles(int tiles) { openingTiles_ = std::max(tiles, 0); }
    static constexpr int kOpeningTiles = 2 * 7 * 5;

    /// Drops all decoding that has not finished: queued work never starts,
    /// and each worker stops after the picture it is decoding now, which is
    /// waited for. Apps still waiting keep the placeholder until the next
    /// `warm()`. Called when the app quits, so that it need not decode every
    /// icon first.
    void cancelDecoding();

    /// The cover picture at `path` for a folder icon: null while it is being
    /// decoded (then `coverReady` follows) and when the path may not be read.
    QPixmap cover(const QString& path);

    /// The width and height in pixels at which pictures are kept.
    int pixelSize();
    /// The kept size for tiles of `largestTilePoints` on screens whose
    /// largest pixel ratio is `devicePixelRatio`.
    static int pixelSizeFor(double largestTilePoints, double devicePixelRatio);
    /// The "app.dashed" picture at the kept size.
    QPixmap placeholder();

    /// `image`, a square icon of an application entry, with its visible
    /// content inside the tile: many icon themes draw an app's picture to
    /// the very edges of its square, where the desktop's own icons keep a
    /// margin, so that such icons stand out larger than the tiles around
    /// them. Their picture is scaled down about its centre until the content
    /// keeps `kTileMargin` of the side clear on every side; a picture already
    /// within that comes back as it is.
    static QImage intoTile(const QImage& image);
    /// The clear margin of a tile's content, as a share of its side.
    static constexpr double kTileMargin = 1.0 / 16;

    /// Bytes of pixels held, placeholders included.
    qint64 pixelBytes() const;
    /// The most bytes of decoded pictures held at once (the placeholder
    /// and the pictures last asked for ahead aside), though never less than
    /// `fewestIcons` icons at the kept size (a few pages of the largest
    /// tiles). Setting it drops what no longer fits.
    qint64 budget() const { return budget_; }
    void setBudget(qint64 bytes, int fewestIcons = kFewestIcons);
    static constexpr int kFewestIcons = 160;
    /// Fewer than `kFewestIcons` icons at the usual 88 pixels: the floor
    /// decides, so the cache holds the pages around the one in view and
    /// grows with the pixel ratio rather than the number of apps.
    static constexpr qint64 kDefaultBudget = 4LL * 1024 * 1024;
    /// True while decoding work is under way.
    bool busy() const { return outstanding_ > 0; }
    /// Runs the event loop until no decoding work is left or `timeoutMs`
    /// passed; true when none is left. For tests and benchmarks.
    bool waitUntilIdle(int timeoutMs);
    /// The longest time one hand-back to the main thread took, in
    /// nanoseconds, since the last `resetStatistics()`.
    qint64 longestHandBackNs() const { return longestHandBackNs_; }
    void resetStatistics();

    /// Pictures handed back to the main thread at a time.
    static constexpr int kBatch = 4;

signals:
    /// The picture of the app is ready: `icon(bundleID)` now gives it.
    void iconReady(const QString& bundleID);
    /// The cover picture at `path` is ready (or found unreadable).
    void coverReady(const QString& path);
    /// No decoding work is left.
    void idle();
    /// `clear()` emptied the cache.
    void cleared();

private:
    friend class Shared<IconCache>;
    IconCache();

    struct Job {
        QString key;        ///< bundle ID, or the cover's path
        QString customPath; ///< a picture in "Icons", for a custom icon or a cover
        QString location;   ///< the app's bundle or desktop entry
        QString entryIcon;  ///< the entry's Icon value as the scan read it
        bool cover = false;
    };
    struct Result {
        QString key;
        QImage image;
        bool cover = false;
    };

    /// A picture held, and when it was last asked for.
    struct Held {
        QPixmap pixmap;
        quint64 used = 0;
    };

    void dispatch(QList<Job> jobs, int priority = 0);
    void keep(QHash<QString, Held>& into, const QString& key, const QPixmap& pixmap);
    void trim();
    qint64 allowance() const;
    qint64 bytesOf(const QPixmap& pixmap) const;
    void deliver(quint64 generation, const QList<Result>& results);
    void dropAll();
    std::optional<Job> jobFor(const QString& bundleID) const;
    void resize();

    QHash<QString, Held> icons_;
    QHash<QString, Held> covers_;
    /// Bytes of the pictures in `icons_` and `covers_`, placeholders aside.
    qint64 heldBytes_ = 0;
    qint64 budget_ = kDefaultBudget;
    int fewestIcons_ = kFewestIcons;
    int openingTiles_ = kOpeningTiles;
    quint64 clock_ = 0;
    QSet<QString> pendingIcons_;
    /// The icons named by the last `prefetch()`: never dropped.
    QSet<QString> wanted_;
    QSet<QString> pendingCovers_;
    QPixmap placeholder_;
    quint64 generation_ = 0;
    int pixels_ = 0;
    int outstanding_ = 0;
    qint64 longestHandBackNs_ = 0;
    /// Set while decoding is being cancelled; read by the workers between
    /// pictures.
    std::shared_ptr<std::atomic<bool>> cancelling_ = std::make_shared<std::atomic<bool>>(false);
    WorkerPool pool_;
};

} // namespace velmora
