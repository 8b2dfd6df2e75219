/*
 * Finds out what a file is by trying it, first as a picture and then as text; each early return
 * before that leaves the result at Kind::other with just its path.
 */
#include "launcher/search/Preview.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

namespace velmora {

Preview Preview::read(const QString& path) {
    Preview p;
    p.path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        return p;

    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kAllocationLimitMB);
    if (reader.canRead()) {
        // Larger pictures are scaled as they are read: 8192 x 2048 becomes 4096 x 1024. When the
        // size is not known beforehand, no scaling is asked for.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
            reader.setScaledSize(
                size.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull()) {
            p.kind = Kind::picture;
            p.picture = std::move(image);
            return p;
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return p;
    const QByteArray head = file.read(kTextBytes);
    if (head.contains('\0'))
        return p;
    // A multi-byte character cut at the end of the read part is not an error:
    // the stateful decoder keeps it pending.
    QStringDecoder stateful(QStringDecoder::Utf8);
    QString text = stateful.decode(head);
    if (stateful.hasError())
        return p;
    p.kind = Kind::text;
    p.text = std::move(text);
    // A file of exactly 65536 bytes is shown whole; one of 65537 is cut.
    p.cut = file.size() > head.size();
    return p;
}

} // namespace velmora
