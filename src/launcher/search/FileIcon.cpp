/*
 * Serves file icons by kind and pixel size without making the caller wait for the icon theme. A
 * first request returns a placeholder and queues a lookup on the single worker thread. The image
 * comes back through the event loop, is cached as a pixmap, and the ready signal names the kind
 * whose icon can now be asked for again. The worker handles only copies and never touches the
 * cache or the pending set.
 */
#include "launcher/search/FileIcon.h"

#include "platform/IconSource.h"
#include "platform/Platform.h"
#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>

namespace velmora {

namespace {
// Turns null when the object is deleted, by endShared or by its parent, so a later shared() makes
// a new one.
QPointer<FileIcon> sharedIcons;
} // namespace

FileIcon& FileIcon::shared() {
    if (!sharedIcons) {
        sharedIcons = new FileIcon;
        // Goes with the application object at the latest.
        sharedIcons->setParent(QCoreApplication::instance());
    }
    return *sharedIcons;
}

void FileIcon::endShared() {
    delete sharedIcons.data();
}

FileIcon::FileIcon() {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(5000);
}

FileIcon::~FileIcon() {
    // Lookups not started are dropped; a running one ends before the
    // pictures and the theme it reads go.
    pool_.clear();
    pool_.waitForDone();
}

// "Report.PDF" gives "pdf" and "Makefile" gives "/Makefile"; the slash keeps a file named just
// "pdf" apart from the suffix.
QString FileIcon::kindOf(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    return suffix.isEmpty() ? QLatin1Char('/') + info.fileName() : suffix;
}

QString FileIcon::keyOf(const QString& kind, int pixels) {
    return kind + QLatin1Char('@') + QString::number(pixels);
}

QPixmap FileIcon::placeholder(int points, qreal devicePixelRatio) {
    const int pixels = qRound(points * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    // Set before the painter opens, so that drawing is in points: 16 points at ratio 1.5 fill 24
    // pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRectF(0, 0, points, points), QStringLiteral("doc"),
                   QColor(255, 255, 255, 220), points);
    return pixmap;
}

bool FileIcon::holds(const QString& path, int points, qreal devicePixelRatio) const {
    return icons_.contains(keyOf(kindOf(path), qRound(points * devicePixelRatio)));
}

QPixmap FileIcon::icon(const QString& path, int points, qreal devicePixelRatio) {
    const QString kind = kindOf(path);
    const int pixels = qRound(points * devicePixelRatio);
    const QString key = keyOf(kind, pixels);
    if (const auto it = icons_.constFind(key); it != icons_.constEnd())
        return *it;
    const QString placeholderKey = keyOf(QStringLiteral("/"), pixels);
    auto stand = icons_.constFind(placeholderKey);
    if (stand == icons_.constEnd())
        stand = icons_.insert(placeholderKey, placeholder(points, devicePixelRatio));
    // A lookup for this key is already under way; many files of one kind share it.
    if (pending_.contains(key))
        return *stand;
    pending_.insert(key);
    const QString name = QFileInfo(path).fileName();
    const auto source = Platform::find<IconSource>();
    // Copied now, so that deliver can tell whether clear() ran in between.
    const quint64 generation = generation_;
    QPointer<FileIcon> self(this);
    pool_.start([=] {
        // The type by name only: the file is never opened here.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        const QImage image =
            source ? source->themeIcon({type.iconName(), type.genericIconName()}, pixels)
                   : QImage();
        QMetaObject::invokeMethod(
            self.data(),
            [=] {
                if (self)
                    self->deliver(generation, key, kind, image, points, devicePixelRatio);
            },
            Qt::QueuedConnection);
    });
    return *stand;
}

void FileIcon::deliver(quint64 generation, const QString& key, const QString& kind,
                       const QImage& image, int points, qreal devicePixelRatio) {
    // The key alone is not enough: after clear() the same key may be pending again for a newer
    // lookup.
    if (generation != generation_ || !pending_.remove(key))
        return;
    QPixmap pixmap;
    if (image.isNull()) {
        // A failed lookup caches the placeholder too, so the kind is not looked up again until
        // clear().
        pixmap = placeholder(points, devicePixelRatio);
    } else {
        const int pixels = qRound(points * devicePixelRatio);
        pixmap = QPixmap::fromImage(
            image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(devicePixelRatio);
    }
    icons_.insert(key, pixmap);
    emit ready(kind);
}

bool FileIcon::waitUntilIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!pending_.isEmpty() && !deadline.hasExpired()) {
        pool_.waitForDone(10);
        // Results arrive as queued calls; without sending them here, the pending set would not
        // empty while this loop blocks.
        QCoreApplication::sendPostedEvents(this);
    }
    return pending_.isEmpty();
}

void FileIcon::clear() {
    ++generation_;
    icons_.clear();
    pending_.clear();
}

} // namespace velmora
