#include "launcher/IconCache.h"

#include "app/AppModel.h"
#include "core/grid/VelmoraPaths.h"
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
    qAddPostRoutine([] { IconCache::shared().cancelDecoding(); });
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
    const Prefs& prefs = AppModel::shared().prefs();
    const int pixels =
        pixelSizeFor(std::max(prefs.iconSize, prefs.compactIconSize), largestPixelRatio());
    if (pixels != pixels_) {
        dropAll();
        pixels_ = pixels;
        placeholder_ = QPixmap();
    }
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
    const AppModel& model = AppModel::shared();
    Job job;
    job.key = bundleID;
    job.customPath = model.board().icons.value(bundleID);
    const auto app = model.apps().constFind(bundleID);
    if (app != model.apps().constEnd())
        job.location = app->url;
    if (job.customPath.isEmpty() && job.location.isEmpty())
        return std::nullopt;
    return job;
}

QPixmap IconCache::icon(const QString& bundleID) {
    const auto held = icons_.constFind(bundleID);
    if (held != icons_.constEnd())
        return *held;
    if (!pendingIcons_.contains(bundleID)) {
        if (auto job = jobFor(bundleID)) {
            pendingIcons_.insert(bundleID);
            dispatch({*job});
        } else {
            // Nothing to read: the placeholder is this app's icon until the
            // cache is emptied.
            icons_.insert(bundleID, placeholder());
            return icons_.value(bundleID);
        }
    }
    return placeholder();
}

QPixmap IconCache::cover(const QString& path) {
    const auto held = covers_.constFind(path);
    if (held != covers_.constEnd())
        return *held;
    if (!pendingCovers_.contains(path) && !path.isEmpty()) {
        pendingCovers_.insert(path);
        Job job;
        job.key = path;
        job.customPath = path;
        job.cover = true;
        pixelSize();
        dispatch({job});
    }
    return {};
}

void IconCache::store(const QImage& image, const QString& bundleID) {
    pendingIcons_.remove(bundleID);
    icons_.insert(bundleID, QPixmap::fromImage(fitted(image, pixelSize())));
    emit iconReady(bundleID);
}

void IconCache::dropAll() {
    ++generation_;
    icons_.clear();
    covers_.clear();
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
    QList<Job> jobs;
    const auto& apps = AppModel::shared().apps();
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
        if (icons_.contains(it.key()) || pendingIcons_.contains(it.key()))
            continue;
        if (auto job = jobFor(it.key())) {
            pendingIcons_.insert(it.key());
            jobs.append(*job);
        }
    }
    dispatch(std::move(jobs));
}

void IconCache::dispatch(QList<Job> jobs) {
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
        pool_.start([self, source, folder, pixels, generation, cancelling = cancelling_,
                     batch = std::move(batch)] {
            QList<Result> results;
            results.reserve(batch.size());
            for (const Job& job : batch) {
                if (*cancelling)
                    return;
                QImage image;
                if (!job.customPath.isEmpty() && source)
                    image = customPicture(*source, job.customPath, folder, pixels);
                if (image.isNull() && !job.cover && source && !job.location.isEmpty())
                    image = source->appIcon(job.location, pixels);
                results.append(Result{job.key, fitted(image, pixels), job.cover});
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, results = std::move(results)] {
                    if (self)
                        self->deliver(generation, results);
                },
                Qt::QueuedConnection);
        });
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
            covers_.insert(result.key,
                           result.image.isNull() ? QPixmap() : QPixmap::fromImage(result.image));
            readyCovers.append(result.key);
        } else {
            if (!pendingIcons_.remove(result.key))
                continue; // stored meanwhile
            icons_.insert(result.key,
                          result.image.isNull() ? placeholder() : QPixmap::fromImage(result.image));
            readyIcons.append(result.key);
        }
    }
    longestHandBackNs_ = std::max(longestHandBackNs_, timer.nsecsElapsed());
    for (const QString& key : readyIcons)
        emit iconReady(key);
    for (const QString& key : readyCovers)
        emit coverReady(key);
    if (--outstanding_ == 0)
        emit idle();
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
    for (const QPixmap& pixmap : icons_)
        add(pixmap);
    for (const QPixmap& pixmap : covers_)
        add(pixmap);
    add(placeholder_);
    return bytes;
}

bool IconCache::waitUntilIdle(int timeoutMs) {
    if (outstanding_ == 0)
        return true;
    QEventLoop loop;
    connect(this, &IconCache::idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return outstanding_ == 0;
}

void IconCache::resetStatistics() {
    longestHandBackNs_ = 0;
}

} // namespace velmora
