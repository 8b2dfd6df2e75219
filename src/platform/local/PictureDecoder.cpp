#include "platform/local/PictureDecoder.h"

#include "core/formats/Icns.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::PictureDecoder {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    if (path.isEmpty())
        return std::nullopt;
    // Non-blocking, so that opening a named pipe returns at once; the type
    // is then checked on the opened file, so nothing can be swapped in
    // between a check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    ::close(fd);
    data.truncate(done);
    return data;
}

namespace {

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

QImage readFrom(const QByteArray& bytes, const QByteArray& format, int pixels, bool detect = true) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(detect);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide)) {
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
            return {};
    }
    const QByteArray kind = reader.format();
    if (size.isValid() && (kind == "svg" || kind == "svgz"))
        reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio));
    else if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    return reader.read();
}

/// A PNG picture is read by Qt's own PNG reader alone. Letting Qt find the
/// reader loads every image plugin and the libraries behind them (TIFF,
/// WebP, MNG, JPEG …) even for a PNG, which is what nearly every icon is;
/// anything else, and a PNG the own reader refuses, still goes to them all.
QImage readAny(const QByteArray& bytes, const QByteArray& format, int pixels) {
    if (format == "png" || (format.isEmpty() && isPng(bytes)))
        if (QImage image = readFrom(bytes, "png", pixels, false); !image.isNull())
            return image;
    return readFrom(bytes, format, pixels);
}

} // namespace

QImage decode(const QByteArray& bytes, int pixels) {
    if (Icns::isIcns(bytes)) {
        for (const Icns::Entry& entry : Icns::candidates(bytes, pixels)) {
            // A PNG picture is read as PNG straight away; the old packed
            // forms go through the icns plugin, alone in a file of their own.
            const QImage image =
                entry.coding == Icns::Coding::png
                    ? readAny(bytes.mid(entry.offset + 8, entry.length - 8), "png", pixels)
                    : readFrom(Icns::singleEntryFile(bytes, entry), "icns", pixels);
            if (!image.isNull())
                return image;
        }
        return {};
    }
    return readAny(bytes, QByteArray(), pixels);
}

} // namespace velmora::PictureDecoder
