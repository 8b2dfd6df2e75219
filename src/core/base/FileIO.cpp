#include "core/base/FileIO.h"

#include "core/base/Clock.h"
#include "core/base/Errors.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::FileIO {

namespace {

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

bool failErrno(QString* error, int code) {
    return fail(error, code == ENOENT ? QStringLiteral("The file doesn’t exist.")
                                      : qt_error_string(code) + QLatin1Char('.'));
}

// The checks a file must pass before and after it is opened: a regular file
// within the cap.
bool acceptable(const struct stat& info, qint64 maxBytes, QString* error) {
    if (!S_ISREG(info.st_mode))
        return fail(error, QStringLiteral("It isn’t a regular file."));
    if (info.st_size > maxBytes)
        return fail(error, QStringLiteral("It is larger than %1.").arg(sizeText(maxBytes)));
    return true;
}

} // namespace

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    // Looked at before opening: opening a FIFO waits for a writer, and
    // opening a device can have effects of its own.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        failErrno(error, errno);
        return std::nullopt;
    }
    if (!acceptable(info, maxBytes, error))
        return std::nullopt;
    // Non-blocking, so that a path swapped for a FIFO after the check cannot
    // hang the open either; what was opened is checked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        failErrno(error, errno);
        return std::nullopt;
    }
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0) {
        failErrno(error, errno);
        return std::nullopt;
    }
    if (!acceptable(info, maxBytes, error))
        return std::nullopt;
    // Read in chunks up to the cap: the size may change while reading.
    QByteArray data;
    data.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failErrno(error, errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        if (data.size() + n > maxBytes) {
            fail(error, QStringLiteral("It is larger than %1.").arg(sizeText(maxBytes)));
            return std::nullopt;
        }
        data.append(buffer, n);
    }
    return data;
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<QByteArray> readStore(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!info.isFile()) {
        reportStore(QStringLiteral("%1 is not a regular file; it was not read.").arg(path));
        return std::nullopt;
    }
    if (info.size() > maxBytes) {
        const auto aside = setAside(path);
        const QString size = QStringLiteral("larger than %1 KiB").arg(maxBytes / 1024);
        reportStore(aside ? QStringLiteral("%1 is %2; it was set aside as %3 and not read.")
                                .arg(path, size, *aside)
                          : QStringLiteral("%1 is %2; it was not read.").arg(path, size));
        return std::nullopt;
    }
    return read(path, maxBytes);
}

void reportStore(const QString& text) {
    qWarning().noquote() << QStringLiteral("velmora: ") + text;
}

bool writeAtomically(const QString& path, const QByteArray& data, QString* error) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error,
                 QStringLiteral("Could not create the folder “%1”.").arg(info.absolutePath()));
        return false;
    }
    // Unbuffered, so that every write reaches the file here and its result
    // is seen: a buffered QSaveFile flushes only when it commits, and a flush
    // that fails there (a full disk) would still rename the short temporary
    // file over the good one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, file.errorString());
        return false;
    }
    const auto abandon = [&](const QString& why) {
        setError(error, why);
        file.cancelWriting();
        return false;
    };
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0)
            return abandon(file.errorString());
        written += n;
    }
    // The data must be on the disk before the rename makes it the file: some
    // file systems report a full disk or an I/O error only here.
    if (!file.flush())
        return abandon(file.errorString());
    if (::fdatasync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return abandon(qt_error_string(errno));
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

std::optional<QString> setAside(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const qint64 ms = Clock::current().now().toMSecsSinceEpoch();
    QString target = QStringLiteral("%1.unreadable-%2").arg(path).arg(ms);
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QStringLiteral("%1.unreadable-%2-%3").arg(path).arg(ms).arg(n);
    if (!QFile::rename(path, target))
        return std::nullopt;
    return target;
}

bool setAsideIfUndecodable(const QString& path,
                           const std::function<bool(const QByteArray&)>& decodes) {
    if (!QFileInfo::exists(path))
        return true;
    const auto data = read(path);
    if (data && decodes(*data))
        return true;
    return setAside(path).has_value() || !QFileInfo::exists(path);
}

Stamp stamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

namespace {

/// The stamps of the store files known to decode, by path.
struct Decodable {
    std::mutex mutex;
    QHash<QString, Stamp> stamps;
};

Decodable& decodable() {
    static Decodable known;
    return known;
}

} // namespace

void noteDecodes(const QString& path, const Stamp& stamp) {
    Decodable& known = decodable();
    const std::lock_guard lock(known.mutex);
    if (stamp.size < 0)
        known.stamps.remove(path);
    else
        known.stamps.insert(path, stamp);
}

bool knownToDecode(const QString& path) {
    const Stamp now = stamp(path);
    if (now.size < 0)
        return false;
    Decodable& known = decodable();
    const std::lock_guard lock(known.mutex);
    const auto it = known.stamps.constFind(path);
    return it != known.stamps.constEnd() && *it == now;
}

} // namespace velmora::FileIO
