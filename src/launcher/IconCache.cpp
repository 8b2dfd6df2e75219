#include "launcher/IconCache.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Settings.h"
#include "core/base/FreedMemory.h"
#include "core/host/DesktopApps.h"
#include "core/host/VelmoraPaths.h"
#include "platform/IconSource.h"
#include "platform/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora {
namespace {

/// Decoded pictures larger than this many megabytes are refused by every
/// image reader of the process.
constexpr int kAllocationLimitMB = 64;

QString iconsFolder() {
    return QDir(VelmoraPaths::support()).filePath(QStringLiteral("Icons"));
}

/// The custom picture at `path`, read only when it lies inside `folder`
/// (links followed before the check), and then only as a regular file of a
/// bounded size. Paths
/// come from layout files, setups and synced files: anything else (another
/// folder, a pipe, a device, a huge file) gives a null image.
QImage customPicture(const IconSource& source, const QString& path, const QString& folder,
                     int pixels) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonical.isEmpty() ||
        !canonical.startsWith(canonicalFolder + QLatin1Char('/')))
        return {};
    return source.picture(canonical, pixels);
}

/// `image` fitted into a square of `pixels`, ready to draw.
QImage fitted(const QImage& image, int pixels) {
    if (image.isNull())
        return {};
    QImage scaled =
        image.size() == QSize(pixels, pixels)
            ? image
            : image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// The smallest rectangle around the pixels of `image` that show (more
/// than faintly: a soft shadow's fringe does not count).
QRect visibleBounds(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int left = argb.width(), top = argb.height(), right = -1, bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) <= 24)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

double largestPixelRatio() {
    double ratio = 1.0;
    for (const QScreen* screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    return ratio;
}

} // namespace

IconCache& IconCache::shared() {
    return Shared<IconCache>::getOrMake();
}

IconCache::IconCache() {
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    pool_.setExpiryTimeout(5000);
    // Decoding must end before the application object goes: images and
    // fonts are not to be touched after that. What has not started yet is
    // dropped rather than waited for.
    // The routine runs inside the application object's destructor: it
    // never makes a cache there.
    qAddPostRoutine([] {
        if (const auto cache = Shared<IconCache>::find())
            cache->cancelDecoding();
    });
    // Icons are kept at the size the largest tiles draw.
    Settings::shared().onApply({Prefs::Key::iconSize, Prefs::Key::compactIconSize}, this,
                               &IconCache::warm);
}

IconCache::~IconCache() {
    *cancelling_ = true;
    pool_.clear();
    pool_.waitForDone();
}

void IconCache::cancelDecoding() {
    *cancelling_ = true;
    pool_.clear();
    dropAll();
    pool_.waitForDone();
    *cancelling_ = false;
}

int IconCache::pixelSizeFor(double largestTilePoints, double devicePixelRatio) {
    const double ratio = std::clamp(devicePixelRatio, 1.0, 2.0);
    return std::max(1, int(std::ceil(std::max(1.0, largestTilePoints) * ratio)));
}

int IconCache::pixelSize() {
    if (pixels_ == 0)
        resize();
    return pixels_;
}

void IconCache::resize() {
    const Prefs& prefs = Settings::shared().prefs();
    const int pixels =
        pixelSizeFor(std::max(prefs.iconSize, prefs.compactIconSize), largestPixelRatio());
    if (pixels != pixels_) {
        dropAll();
        pixels_ = pixels;
        placeholder_ = QPixmap();
    }
}

QImage IconCache::intoTile(const QImage& image) {
    const QRect content = visibleBounds(image);
    if (content.isEmpty())
        return image;
    const QPointF centre = QRectF(image.rect()).center();
    // The farthest the content reaches from the centre, across and down.
    const double reach = std::max({centre.x() - content.left(), content.right() + 1 - centre.x(),
                                   centre.y() - content.top(), content.bottom() + 1 - centre.y()});
    const double allowed = std::min(image.width(), image.height()) * (0.5 - kTileMargin);
    if (reach <= allowed)
        return image;
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = allowed / reach;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return out;
}

QPixmap IconCache::placeholder() {
    const int pixels = pixelSize();
    if (placeholder_.isNull()) {
        // The "app.dashed" symbol: a dashed rounded square, drawn rather
        // than read, so that it is ready without touching any file.
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double line = std::max(1.0, pixels / 22.0);
        QPen pen(QColor(150, 150, 160, 200), line, Qt::CustomDashLine, Qt::RoundCap);
        pen.setDashPattern({2.2, 1.8});
        painter.setPen(pen);
        const double inset = pixels * 0.12;
        const QRectF square(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
        painter.drawRoundedRect(square, square.width() * 0.22, square.width() * 0.22);
        painter.end();
        placeholder_ = QPixmap::fromImage(image);
    }
    return placeholder_;
}

std::optional<IconCache::Job> IconCache::jobFor(const QString& bundleID) const {
    const auto& apps = AppCatalog::shared().apps();
    Job job;
    job.key = bundleID;
    job.customPath = Grid::shared().board().icons.value(bundleID);
    const auto app = apps.constFind(bundleID);
    if (app != apps.constEnd()) {
        job.location = app->url;
        job.entryIcon = app->icon;
    }
    if (job.customPath.isEmpty() && job.location.isEmpty())
        return std::nullopt;
    return job;
}

QPixmap IconCache::icon(const QString& bundleID) {
    const auto held = icons_.find(bundleID);
    if (held != icons_.end()) {
        held->used = ++clock_;
        return held->pixmap;
    }
    if (!pendingIcons_.contains(bundleID)) {
        if (auto job = jobFor(bundleID)) {
            pendingIcons_.insert(bundleID);
            dispatch({*job}, 1);
        } else {
            // Nothing to read: the placeholder is this app's icon until the
            // cache is emptied.
            keep(icons_, bundleID, placeholder());
        }
    }
    return placeholder();
}

void IconCache::prefetch(const QStringList& bundleIDs) {
    wanted_ = QSet<QString>(bundleIDs.cbegin(), bundleIDs.cend());
    QList<Job> jobs;
    for (const QString& id : bundleIDs) {
        const auto held = icons_.find(id);
        if (held != icons_.end()) {
            held->used = ++clock_;
            continue;
        }
        if (pendingIcons_.contains(id))
            continue;
        if (auto job = jobFor(id)) {
            pendingIcons_.insert(id);
            jobs.append(*job);
        }
    }
    dispatch(std::move(jobs), 1);
}

QPixmap IconCache::cover(const QString& path) {
    const auto held = covers_.find(path);
    if (held != covers_.end()) {
        held->used = ++clock_;
        return held->pixmap;
    }
    if (!pendingCovers_.contains(path) && !path.isEmpty()) {
        pendingCovers_.insert(path);
        Job job;
        job.key = path;
        job.customPath = path;
        job.cover = true;
        pixelSize();
        dispatch({job}, 1);
    }
    return {};
}

void IconCache::store(const QImage& image, const QString& bundleID) {
    pendingIcons_.remove(bundleID);
    keep(icons_, bundleID, QPixmap::fromImage(fitted(image, pixelSize())));
    trim();
    emit iconReady(bundleID);
}

void IconCache::dropAll() {
    ++generation_;
    icons_.clear();
    covers_.clear();
    heldBytes_ = 0;
    pendingIcons_.clear();
    pendingCovers_.clear();
    if (outstanding_ > 0) {
        outstanding_ = 0;
        emit idle();
    }
}

void IconCache::clear() {
    dropAll();
    emit cleared();
    warm();
}

void IconCache::warm() {
    resize();
    // Grid order, the first page first: every showing opens there. Only
    // the first two pages: the others are decoded when the user turns
    // towards them (`prefetch()`), so that the pictures of pages nobody
    // looks at take no memory. The apps the grid does not show follow only
    // when the whole grid fits those pages. All of it within three
    // quarters of the budget, leaving room for the pages turned to.
    QStringList order;
    QSet<QString> seen;
    const auto add = [&](const QString& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            order.append(id);
        }
    };
    const std::vector<Tile>& tiles = Grid::shared().visibleTiles();
    const size_t opening = std::min(tiles.size(), size_t(openingTiles_));
    for (size_t i = 0; i < opening; ++i) {
        if (const QString* app = tiles[i].asApp())
            add(*app);
        else if (const Folder* folder = tiles[i].asFolder())
            for (const QString& id : folder->apps)
                add(id);
    }
    if (opening == tiles.size()) {
        const auto& apps = AppCatalog::shared().apps();
        for (auto it = apps.cbegin(); it != apps.cend(); ++it)
            add(it.key());
    }

    const qint64 each = qint64(pixelSize()) * pixelSize() * 4;
    qint64 room = allowance() * 3 / 4 - heldBytes_ - each * pendingIcons_.size();
    QList<Job> jobs;
    for (const QString& id : std::as_const(order)) {
        if (room < each)
            break;
        if (icons_.contains(id) || pendingIcons_.contains(id))
            continue;
        if (auto job = jobFor(id)) {
            pendingIcons_.insert(id);
            jobs.append(*job);
            room -= each;
        }
    }
    dispatch(std::move(jobs));
}

qint64 IconCache::bytesOf(const QPixmap& pixmap) const {
    if (pixmap.isNull() || pixmap.cacheKey() == placeholder_.cacheKey())
        return 0;
    return qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
}

void IconCache::keep(QHash<QString, Held>& into, const QString& key, const QPixmap& pixmap) {
    const auto old = into.constFind(key);
    if (old != into.constEnd())
        heldBytes_ -= bytesOf(old->pixmap);
    into.insert(key, Held{pixmap, ++clock_});
    heldBytes_ += bytesOf(pixmap);
}

void IconCache::setBudget(qint64 bytes, int fewestIcons) {
    budget_ = std::max<qint64>(bytes, 0);
    fewestIcons_ = std::max(fewestIcons, 0);
    trim();
}

qint64 IconCache::allowance() const {
    // Never less than a few pages of the largest tiles: the pages in view
    // must fit, or their icons would be dropped and decoded over and over.
    return std::max(budget_, qint64(fewestIcons_) * pixels_ * pixels_ * 4);
}

void IconCache::trim() {
    if (heldBytes_ <= allowance())
        return;
    // Down to three quarters, so that the next few arrivals do not sort
    // everything again; the pictures used longest ago go first, the pages
    // asked for ahead never. A dropped icon is decoded again when it is
    // asked for.
    struct Candidate {
        quint64 used;
        bool cover;
        QString key;
    };
    std::vector<Candidate> candidates;
    for (auto it = icons_.cbegin(); it != icons_.cend(); ++it)
        if (bytesOf(it->pixmap) > 0 && !wanted_.contains(it.key()))
            candidates.push_back({it->used, false, it.key()});
    for (auto it = covers_.cbegin(); it != covers_.cend(); ++it)
        if (bytesOf(it->pixmap) > 0)
            candidates.push_back({it->used, true, it.key()});
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.used < b.used; });
    const qint64 target = allowance() * 3 / 4;
    for (const Candidate& c : candidates) {
        if (heldBytes_ <= target)
            break;
        QHash<QString, Held>& from = c.cover ? covers_ : icons_;
        heldBytes_ -= bytesOf(from.value(c.key).pixmap);
        from.remove(c.key);
    }
}

void IconCache::dispatch(QList<Job> jobs, int priority) {
    if (jobs.isEmpty())
        return;
    const auto source = Platform::find<IconSource>();
    const QString folder = iconsFolder();
    const int pixels = pixelSize();
    const quint64 generation = generation_;
    QPointer<IconCache> self(this);
    for (qsizetype start = 0; start < jobs.size(); start += kBatch) {
        QList<Job> batch = jobs.mid(start, kBatch);
        ++outstanding_;
        pool_.start(
            [self, source, folder, pixels, generation, cancelling = cancelling_,
             batch = std::move(batch)] {
                QList<Result> results;
                results.reserve(batch.size());
                for (const Job& job : batch) {
                    if (*cancelling)
                        return;
                    QImage image;
                    if (!job.customPath.isEmpty() && source)
                        image = customPicture(*source, job.customPath, folder, pixels);
                    if (image.isNull() && !job.cover && source && !job.location.isEmpty()) {
                        // The Icon value the scan read spares reading the
                        // entry again.
                        image = fitted(job.entryIcon.isEmpty()
                                           ? source->appIcon(job.location, pixels)
                                           : source->entryIcon(job.entryIcon, pixels),
                                       pixels);
                        // The icon themes' pictures, not bundles' icons made
                        // to one grid, nor the user's own pictures.
                        if (DesktopApps::isEntry(job.location))
                            image = intoTile(image);
                    }
                    results.append(Result{job.key, fitted(image, pixels), job.cover});
                }
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, generation, results = std::move(results)] {
                        if (self)
                            self->deliver(generation, results);
                    },
                    Qt::QueuedConnection);
            },
            priority);
    }
}

void IconCache::deliver(quint64 generation, const QList<Result>& results) {
    if (generation != generation_)
        return; // dropped by clear() or a new size while it was decoded
    QElapsedTimer timer;
    timer.start();
    QStringList readyIcons, readyCovers;
    for (const Result& result : results) {
        if (result.cover) {
            if (!pendingCovers_.remove(result.key))
                continue;
            keep(covers_, result.key,
                 result.image.isNull() ? QPixmap() : QPixmap::fromImage(result.image));
            readyCovers.append(result.key);
        } else {
            if (!pendingIcons_.remove(result.key))
                continue; // stored meanwhile
            keep(icons_, result.key,
                 result.image.isNull() ? placeholder() : QPixmap::fromImage(result.image));
            readyIcons.append(result.key);
        }
    }
    trim();
    longestHandBackNs_ = std::max(longestHandBackNs_, timer.nsecsElapsed());
    for (const QString& key : readyIcons)
        emit iconReady(key);
    for (const QString& key : readyCovers)
        emit coverReady(key);
    if (--outstanding_ == 0) {
        // Decoding leaves the workers' heaps full of freed source pictures
        // (a large icon is megabytes before it is scaled): handed back to
        // the system once the work is done, off the main thread.
        FreedMemory::returnLater();
        emit idle();
    }
}

qint64 IconCache::pixelBytes() const {
    qint64 bytes = 0;
    QSet<qint64> counted;
    const auto add = [&](const QPixmap& pixmap) {
        if (pixmap.isNull() || counted.contains(pixmap.cacheKey()))
            return;
        counted.insert(pixmap.cacheKey());
        bytes += qint64(pixmap.width()) * pixmap.height() * ((pixmap.depth() + 7) / 8);
    };
    for (const Held& held : icons_)
        add(held.pixmap);
    for (const Held& held : covers_)
        add(held.pixmap);
    add(placeholder_);
    return bytes;
}

bool IconCache::waitUntilIdle(int timeoutMs) {
    if (outstanding_ == 0)
        return true;
    QEventLoop loop;
    connect(this, &IconCache::idle, &loop, &QEventLoop::quit);
    // A timer of its own, which goes with the call: a single shot would stay
    // armed for the whole timeout after the icons came in.
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    return outstanding_ == 0;
}

void IconCache::resetStatistics() {
    longestHandBackNs_ = 0;
}

} // namespace velmora
