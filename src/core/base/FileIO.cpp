#include "core/base/FileIO.h"

#include "core/base/Clock.h"
#include "core/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora::FileIO {

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > maxBytes)
        return std::nullopt;
    // Read in chunks rather than asking for `maxBytes` at once: QIODevice
    // would allocate the whole cap up front. The loop also bounds files whose
    // size is not known in advance.
    QByteArray data;
    data.reserve(file.size());
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (data.size() + n > maxBytes)
            return std::nullopt;
        data.append(buffer, n);
    }
    return data;
}

bool writeAtomically(const QString& path, const QByteArray& data, QString* error) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error,
                 QStringLiteral("Could not create the folder “%1”.").arg(info.absolutePath()));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    if (file.write(data) != data.size()) {
        setError(error, file.errorString());
        file.cancelWriting();
        return false;
    }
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

} // namespace velmora::FileIO
