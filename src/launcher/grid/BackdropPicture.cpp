/*
 * Turns a picture file into a blurred, darkened image of a given size on a worker thread and keeps
 * the latest result. A new path or size drops the kept image and starts a run; callers get a null
 * image until the `finished` handler stores the result and emits `ready`. The worker gets copies
 * and touches no member.
 */
#include "launcher/grid/BackdropPicture.h"

#include "core/base/Log.h"
#include "ui/Blur.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent>

namespace velmora {

QImage BackdropPicture::prepare(const QString& path, const QSize& size, QDateTime* modified) {
    const QFileInfo info(path);
    if (modified)
        *modified = info.lastModified();
    if (!info.isFile() || size.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMB);
    reader.setAutoTransform(true);
    // Decode no larger than needed to fill the size.
    const QSize full = reader.size();
    // For a size of 1920x1080, a 6000x4000 picture is decoded at 1920x1280; one of up to 3840x2160
    // is decoded in full.
    if (full.isValid() && (full.width() > size.width() * 2 || full.height() > size.height() * 2))
        reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(logGrid, "the backdrop picture %s was not read: %s", qPrintable(path),
                  qPrintable(reader.errorString()));
        return {};
    }
    image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Cuts equally from both sides: 1920x1280 for 1920x1080 gives a crop starting at (0, 100).
    const QRect crop((image.width() - size.width()) / 2, (image.height() - size.height()) / 2,
                     size.width(), size.height());
    image = Blur::blurredLarge(image.copy(crop), 24);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 89)); // black at 0.35
    return image;
}

QImage BackdropPicture::picture(const QString& path, const QSize& size) {
    if (path != path_ || size != size_) {
        path_ = path;
        size_ = size;
        image_ = {};
        loaded_ = false;
        modified_ = {};
        start(false);
    }
    return image_;
}

void BackdropPicture::recheck() {
    if (!path_.isEmpty())
        start(true);
}

void BackdropPicture::start(bool onlyIfChanged) {
    const quint64 generation = ++generation_;
    const QString path = path_;
    const QSize size = size_;
    // Stays null until a result is stored: this run overtakes one still under way, whose result is
    // then dropped, so it must read the file itself.
    const QDateTime known = onlyIfChanged && loaded_ ? modified_ : QDateTime();
    ++running_;
    auto future = QtConcurrent::run([path, size, known] {
        QDateTime modified = QFileInfo(path).lastModified();
        if (known.isValid() && modified == known)
            return std::make_tuple(false, QImage(), modified); // unchanged
        QImage image = prepare(path, size, &modified);
        return std::make_tuple(true, image, modified);
    });
    auto* watcher = new QFutureWatcher<std::tuple<bool, QImage, QDateTime>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        // Counted down before the generation check, so that overtaken runs leave `busy` too.
        --running_;
        if (generation != generation_)
            return; // overtaken by a newer path, size or check
        const auto [changed, image, modified] = watcher->result();
        if (!changed)
            return;
        image_ = image;
        modified_ = modified;
        loaded_ = true;
        emit ready();
    });
    watcher->setFuture(future);
}

} // namespace velmora
