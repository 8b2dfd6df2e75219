#include "platform/local/LocalTrash.h"

#include "core/base/Clock.h"
#include "core/base/Localized.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

/// A trash folder: where the items go ("files") and their records
/// ("info"), and the folder a recorded path is relative to (empty: paths
/// are recorded whole).
struct TrashFolder {
    QByteArray files;
    QByteArray info;
    QByteArray relativeTo;
};

/// Whether a trash's folders may be symbolic links: the home trash is the
/// user's own folder; another file system's is shared with whoever mounts
/// it, and a link there could lead anywhere.
enum class Links { follow, refuse };

/// A folder at `path` of this user, made with mode 0700 when missing.
bool ownFolder(const QByteArray& path, Links links) {
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    const int found =
        links == Links::follow ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
    if (found != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        // A file, a link or someone else's folder in its place.
        errno = S_ISDIR(st.st_mode) ? EACCES : ENOTDIR;
        return false;
    }
    return true;
}

/// The "files" and "info" folders of the trash folder `base`, made when
/// missing.
std::optional<TrashFolder> trashIn(const QByteArray& base, const QByteArray& relativeTo,
                                   Links links) {
    TrashFolder folder{base + "/files", base + "/info", relativeTo};
    if (!ownFolder(base, links) || !ownFolder(folder.files, links) ||
        !ownFolder(folder.info, links))
        return std::nullopt;
    return folder;
}

/// The top folder of the file system `device` that holds the folder at
/// `folder` (a path without links): the highest folder above it on the same
/// device.
QByteArray topFolder(QByteArray folder, dev_t device) {
    while (folder != "/") {
        const qsizetype slash = folder.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : folder.left(slash);
        struct stat st {};
        if (::stat(parent.constData(), &st) != 0 || st.st_dev != device)
            break;
        folder = parent;
    }
    return folder;
}

/// The trash of another file system's top folder `top`: ".Trash/<uid>" when
/// the administrator made a shared ".Trash" (a real folder with the sticky
/// bit), else ".Trash-<uid>".
std::optional<TrashFolder> trashOnTop(const QByteArray& top) {
    const QByteArray root = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const QByteArray shared = root + "/.Trash";
    struct stat st {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        if (auto folder = trashIn(shared + '/' + uid, top, Links::refuse))
            return folder;
    }
    return trashIn(root + "/.Trash-" + uid, top, Links::refuse);
}

/// `name` cut to at most `bytes` bytes without splitting a UTF-8 sequence.
QByteArray cutName(const QByteArray& name, qsizetype bytes) {
    if (name.size() <= bytes)
        return name;
    qsizetype end = bytes;
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

} // namespace

QByteArray LocalTrash::infoPath(const QByteArray& native) {
    return native.toPercentEncoding("/");
}

std::optional<QString> LocalTrash::moveToTrash(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    const auto failed = [&name](int error) {
        return Localized::format(QStringLiteral("“%@” couldn't be moved to the trash."), {name}) +
               QLatin1Char(' ') + QString::fromLocal8Bit(std::strerror(error));
    };
    // The item itself: a symbolic link is the link, never what it names.
    const QByteArray item = QFile::encodeName(QDir::cleanPath(info.absoluteFilePath()));
    struct stat itemStat {};
    if (path.isEmpty() || ::lstat(item.constData(), &itemStat) != 0)
        return Localized::format(QStringLiteral("“%@” doesn't exist."), {name});

    // The home trash, when the item is on its file system.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data);
    const std::optional<TrashFolder> home =
        trashIn(QFile::encodeName(data) + "/Trash", {}, Links::follow);
    if (!home)
        return failed(errno ? errno : EACCES);
    const QByteArray itemName = item.mid(item.lastIndexOf('/') + 1);
    struct stat homeStat {};
    std::optional<TrashFolder> trash;
    QByteArray recorded = item;
    if (::stat(home->files.constData(), &homeStat) == 0 && homeStat.st_dev == itemStat.st_dev) {
        trash = home;
    } else {
        // Another file system: its own trash, found from the real folder
        // that holds the item; the path is recorded relative to its top.
        char* real = ::realpath(QFile::encodeName(info.absolutePath()).constData(), nullptr);
        if (!real)
            return failed(errno);
        const QByteArray parent(real);
        ::free(real);
        const QByteArray top = topFolder(parent, itemStat.st_dev);
        trash = trashOnTop(top);
        if (!trash)
            return failed(errno ? errno : EACCES);
        const QByteArray whole = (parent == "/" ? QByteArray() : parent) + '/' + itemName;
        recorded = top == "/" ? whole.mid(1) : whole.mid(top.size() + 1);
    }

    // The record first, made anew under a name nobody has taken (as the
    // trash format asks), then the rename; the record goes again when the
    // rename fails. A long name is cut so that its record's name fits.
    const QByteArray base = cutName(itemName, 200);
    const QByteArray record = "[Trash Info]\nPath=" + infoPath(recorded) + "\nDeletionDate=" +
                              Clock::current()
                                  .now()
                                  .toLocalTime()
                                  .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))
                                  .toUtf8() +
                              '\n';
    for (int n = 1; n < 10000; ++n) {
        const QByteArray trashed = n == 1 ? base : base + '.' + QByteArray::number(n);
        const QByteArray infoFile = trash->info + '/' + trashed + ".trashinfo";
        const QByteArray target = trash->files + '/' + trashed;
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failed(errno);
        }
        struct stat existing {};
        if (::lstat(target.constData(), &existing) == 0) {
            // An item without a record: its name stays taken.
            ::close(fd);
            ::unlink(infoFile.constData());
            continue;
        }
        const bool written =
            ::write(fd, record.constData(), size_t(record.size())) == ssize_t(record.size());
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoFile.constData());
            return failed(writeError);
        }
        if (::rename(item.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(infoFile.constData());
            return failed(error);
        }
        return std::nullopt;
    }
    return failed(EEXIST);
}

} // namespace velmora
