#include "core/base/FileIO.h"

#include "core/base/Clock.h"
#include "core/base/Errors.h"
#include "core/base/Log.h"
#include "core/base/UnsavedWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <mutex>
#include <utility>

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

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

/// Reads the whole of an opened file that passes `acceptable`.
std::optional<QByteArray> readOpened(int fd, qint64 maxBytes, QString* error) {
    struct stat info {};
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

/// A file descriptor closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

/// The folder that holds the last part of `relative` below `root`, opened
/// without following a link below `root`, and that last part's name. On
/// failure the folder is invalid and `entry` says why (`missing`, `link` or
/// `other`).
struct Parent {
    Descriptor folder;
    QByteArray name;
    Entry failure;
};

bool isLinkAt(int folder, const QByteArray& name) {
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(info.st_mode);
}

Entry linkEntry(const QString& path) {
    return {Entry::Kind::link, -1, -1,
            QStringLiteral("“%1” is a symbolic link, which velmora leaves alone.").arg(path), path};
}

Entry failedEntry(int code) {
    QString why;
    failErrno(&why, code);
    return {code == ENOENT ? Entry::Kind::missing : Entry::Kind::other, -1, -1, why, {}};
}

/// Passes a failed look on to the out-parameters of a read or write.
void tell(const Entry& failure, QString* error, QString* link) {
    setError(error, failure.why);
    setError(link, failure.link);
}

Parent openParent(const QString& root, const QString& relative, bool create) {
    Parent parent;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral(".")) ||
        parts.contains(QStringLiteral(".."))) {
        parent.failure = {Entry::Kind::other, -1, -1, QStringLiteral("The path is not valid."), {}};
        return parent;
    }
    // The root is the user's own choice: reached as its path says.
    Descriptor folder(
        ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        parent.failure = failedEntry(errno);
        return parent;
    }
    QString path = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        path += QLatin1Char('/') + parts[i];
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(folder.get(), name.constData(), flags);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST) {
                parent.failure = failedEntry(errno);
                return parent;
            }
            next = ::openat(folder.get(), name.constData(), flags);
        }
        if (next < 0) {
            const int code = errno;
            parent.failure = isLinkAt(folder.get(), name) ? linkEntry(path) : failedEntry(code);
            return parent;
        }
        folder = Descriptor(next);
    }
    parent.folder = std::move(folder);
    parent.name = QFile::encodeName(parts.last());
    return parent;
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
    const int fd = ::open(native.constData(), kReadFlags);
    if (fd < 0) {
        failErrno(error, errno);
        return std::nullopt;
    }
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    return readOpened(fd, maxBytes, error);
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
    qCWarning(logStore).noquote() << text;
}

bool writeAtomically(const QString& path, const QByteArray& data, QString* error) {
    // Unsaved until it has landed: the quit's watch for a busy main thread
    // never ends the process in its middle.
    const UnsavedWork::Hold writing = UnsavedWork::hold();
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

Entry entryBelow(const QString& root, const QString& relative) {
    const Parent parent = openParent(root, relative, false);
    if (!parent.folder.valid())
        return parent.failure;
    struct stat info {};
    if (::fstatat(parent.folder.get(), parent.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return failedEntry(errno);
    if (S_ISLNK(info.st_mode))
        return linkEntry(QDir(root).filePath(relative));
    if (!S_ISREG(info.st_mode))
        return {Entry::Kind::other, -1, -1, QStringLiteral("It isn’t a regular file."), {}};
    return {Entry::Kind::file,
            qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1000000,
            {},
            {}};
}

std::optional<QByteArray> readBelow(const QString& root, const QString& relative, qint64 maxBytes,
                                    QString* error, QString* link) {
    setError(link, QString());
    const Parent parent = openParent(root, relative, false);
    if (!parent.folder.valid()) {
        tell(parent.failure, error, link);
        return std::nullopt;
    }
    // Not following a link, and without waiting on a FIFO; what was opened
    // is checked before it is read.
    const Descriptor file(
        ::openat(parent.folder.get(), parent.name.constData(), kReadFlags | O_NOFOLLOW));
    if (!file.valid()) {
        const int code = errno;
        tell(isLinkAt(parent.folder.get(), parent.name) ? linkEntry(QDir(root).filePath(relative))
                                                        : failedEntry(code),
             error, link);
        return std::nullopt;
    }
    return readOpened(file.get(), maxBytes, error);
}

bool writeAtomicallyBelow(const QString& root, const QString& relative, const QByteArray& data,
                          QString* error, QString* link) {
    // Unsaved until it has landed: the quit's watch for a busy main thread
    // never ends the process in its middle.
    const UnsavedWork::Hold writing = UnsavedWork::hold();
    setError(link, QString());
    const Parent parent = openParent(root, relative, true);
    if (!parent.folder.valid()) {
        tell(parent.failure, error, link);
        return false;
    }
    const int folder = parent.folder.get();
    // What is there now: a link stays as it is; the mode of a file is kept.
    struct stat existing {};
    const bool exists =
        ::fstatat(folder, parent.name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISLNK(existing.st_mode)) {
        tell(linkEntry(QDir(root).filePath(relative)), error, link);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode))
        return fail(error, QStringLiteral("It isn’t a regular file."));

    // A new name beside the file, made by this call alone.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = parent.name + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        file = Descriptor(::openat(folder, temporary.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.valid() && errno != EEXIST)
            return failErrno(error, errno);
    }
    if (!file.valid())
        return failErrno(error, EEXIST);
    const auto abandon = [&](int code) {
        ::unlinkat(folder, temporary.constData(), 0);
        return failErrno(error, code);
    };
    if (exists)
        (void)::fchmod(file.get(), existing.st_mode & 07777);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(file.get(), data.constData() + written,
                                  static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        written += n;
    }
    // On the disk before the rename makes it the file (see writeAtomically).
    if (::fdatasync(file.get()) != 0 && errno != EINVAL && errno != EROFS)
        return abandon(errno);
    // The rename replaces the name itself: a link put there meanwhile is
    // replaced, never followed.
    if (::renameat(folder, temporary.constData(), folder, parent.name.constData()) != 0)
        return abandon(errno);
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
