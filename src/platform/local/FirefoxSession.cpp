/*
 * Finds the addresses open in Firefox by reading the session backups that its profiles keep on
 * disk. openTabs drives the rest: recoveryFiles gives the candidate paths, each is read up to a
 * size cap, decode unpacks it and tabs picks the addresses out of the JSON. A file that cannot be
 * read or decoded gives way to the next one. No state is kept between calls, so each call looks at
 * the disk afresh.
 */
#include "platform/local/FirefoxSession.h"

#include "core/base/FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <lz4.h>

#include <algorithm>

namespace velmora::FirefoxSession {

namespace {

// The length is given because the magic ends in a zero byte, which a plain C string would drop.
const QByteArray kMagic("mozLz40\0", 8);

} // namespace

std::optional<QByteArray> decode(const QByteArray& file) {
    // Eight bytes of magic and four of size must be there before the header is read.
    if (file.size() < 12 || !file.startsWith(kMagic))
        return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(file.constData() + 8);
    // Put together byte by byte, so the host's byte order does not matter: 00 01 00 00 gives 256.
    const quint32 size = quint32(header[0]) | quint32(header[1]) << 8 | quint32(header[2]) << 16 |
                         quint32(header[3]) << 24;
    const qint64 compressed = file.size() - 12;
    // An LZ4 block expands at most 255-fold (a long match costs one byte per
    // 255 bytes it repeats), so a size beyond that is a lie that must not
    // decide how much is allocated.
    if (qint64(size) > kMaxDecodedBytes || qint64(size) > compressed * kMaxExpansion ||
        compressed > qint64(INT_MAX))
        return std::nullopt;
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int written =
        LZ4_decompress_safe(file.constData() + 12, out.data(), int(compressed), int(size));
    // A short result is refused too: the buffer starts uninitialised, and its tail would hold
    // stray bytes.
    if (written < 0 || quint32(written) != size)
        return std::nullopt;
    return out;
}

QStringList tabs(const QByteArray& sessionJson) {
    QStringList out;
    // Text that does not parse gives an empty document, so the loops find nothing and the list
    // stays empty.
    const QJsonDocument document = QJsonDocument::fromJson(sessionJson);
    for (const QJsonValue window : document.object().value(QStringLiteral("windows")).toArray()) {
        for (const QJsonValue tab : window.toObject().value(QStringLiteral("tabs")).toArray()) {
            const QJsonObject object = tab.toObject();
            const QJsonArray entries = object.value(QStringLiteral("entries")).toArray();
            if (entries.isEmpty())
                continue;
            // "index" counts from 1; without it the last entry is current.
            qsizetype index = entries.size() - 1;
            if (const QJsonValue stored = object.value(QStringLiteral("index"));
                stored.isDouble()) {
                // Checked while still a double: converting one beyond the
                // integer range is undefined.
                const double position = stored.toDouble();
                // With 3 entries, 1 up to just below 4 is accepted, and 3 picks offset 2. A
                // position outside that drops the tab instead of falling back to the last entry.
                if (!(position >= 1 && position < double(entries.size()) + 1))
                    continue;
                index = qsizetype(position) - 1;
            }
            const QString url =
                entries.at(index).toObject().value(QStringLiteral("url")).toString();
            if (!url.isEmpty())
                out.append(url);
        }
    }
    return out;
}

QStringList recoveryFiles(const QString& home) {
    QList<QFileInfo> found;
    for (const QString& root : {QStringLiteral(".mozilla/firefox"),
                                QStringLiteral(".var/app/org.mozilla.firefox/.mozilla/firefox")}) {
        const QDir base(QDir(home).filePath(root));
        const QString ini = base.filePath(QStringLiteral("profiles.ini"));
        if (!QFileInfo(ini).isFile())
            continue;
        QSettings profiles(ini, QSettings::IniFormat);
        for (const QString& group : profiles.childGroups()) {
            if (!group.startsWith(QLatin1String("Profile")))
                continue;
            profiles.beginGroup(group);
            const QString path = profiles.value(QStringLiteral("Path")).toString();
            // A profile without the key counts as relative to the folder of its profiles.ini.
            const bool relative = profiles.value(QStringLiteral("IsRelative"), 1).toInt() != 0;
            profiles.endGroup();
            if (path.isEmpty())
                continue;
            const QString folder = relative ? base.filePath(path) : path;
            const QFileInfo file(
                QDir(folder).filePath(QStringLiteral("sessionstore-backups/recovery.jsonlz4")));
            if (file.isFile())
                found.append(file);
        }
    }
    // The running browser rewrites its file every few seconds: the newest
    // one is the session that is open now.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // Files of equal time keep the order found, the usual folder before the Flatpak one.
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& file : found)
        paths.append(file.absoluteFilePath());
    return paths;
}

QStringList openTabs(const QString& home) {
    for (const QString& path : recoveryFiles(home)) {
        const auto file = FileIO::read(path, kMaxFileBytes);
        if (!file)
            continue;
        // The first file that decodes settles the answer, even when it holds no tabs.
        if (const auto json = decode(*file))
            return tabs(*json);
    }
    return {};
}

} // namespace velmora::FirefoxSession
