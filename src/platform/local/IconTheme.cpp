/*
 * Turns an icon name and a pixel size into the path of a picture by probing folders on disk. The
 * first lookup has load() walk the inheritance names and readTheme() turn each index.theme into a
 * list of folders that exist. That chain is then kept for the life of the object and its copies,
 * so a theme installed later goes unseen, while a picture added to a known folder is found. Within
 * one theme find() weighs sizes; between themes only the order of the chain counts.
 */
#include "platform/local/IconTheme.h"

#include "platform/local/PictureDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <optional>

namespace velmora {
namespace {

/// Largest icon size a theme folder may claim, in pixels, scale included;
/// a folder claiming more is not a folder of fixed-size icons.
constexpr qint64 kMaxFolderPixels = 1 << 16;

// The order is a preference: where one folder holds both "app.png" and "app.svg", existingFile()
// returns the PNG. find() also strips these endings from the names it is given.
const QStringList& extensions() {
    static const QStringList list = {QStringLiteral(".png"), QStringLiteral(".svg"),
                                     QStringLiteral(".xpm")};
    return list;
}

/// The groups of an index.theme file: group name → key → value.
QHash<QString, QHash<QString, QString>> parseIndex(const QByteArray& data) {
    // Keys that come before the first group header land under the empty group name. A key repeated
    // within a group keeps its last value.
    QHash<QString, QHash<QString, QString>> groups;
    QString group;
    for (const QByteArray& raw : data.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Only the first "=" splits the line, so "Name=a=b" gives the value "a=b". A line without
        // "=" or with nothing before it is dropped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

// Blank items vanish: "a, ,b," gives "a" and "b".
QStringList listValue(const QString& value) {
    QStringList items;
    for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    return items;
}

QString existingFile(const QString& folder, const QString& name) {
    for (const QString& extension : extensions()) {
        const QString path = folder + QLatin1Char('/') + name + extension;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

IconTheme::IconTheme(QStringList baseFolders, QStringList pixmapFolders, QString theme)
    : baseFolders_(std::move(baseFolders)), pixmapFolders_(std::move(pixmapFolders)),
      theme_(std::move(theme)) {}

IconTheme IconTheme::forThisDesktop(const QString& theme) {
    // The order is a priority: readTheme() takes a theme's index from the first base that has one,
    // so the user's own folders override those of the system.
    QStringList bases{QDir::homePath() + QStringLiteral("/.icons")};
    const QString dataHome =
        qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    bases.append(dataHome + QStringLiteral("/icons"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList pixmaps;
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bases.append(dir + QStringLiteral("/icons"));
        pixmaps.append(dir + QStringLiteral("/pixmaps"));
    }
    return IconTheme(bases, pixmaps, theme);
}

// The first base with a readable index.theme describes the theme, and index files of the same name
// in later bases are not read. Their subfolders still count, because each listed subfolder is
// looked for below all the bases.
std::optional<IconTheme::Theme> IconTheme::readTheme(const QString& name) const {
    // Names come from a desktop setting or an index file: never a path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QStringLiteral("..") ||
        name == QStringLiteral("."))
        return std::nullopt;
    for (const QString& base : baseFolders_) {
        const auto data = PictureDecoder::readRegularFile(
            base + QLatin1Char('/') + name + QStringLiteral("/index.theme"), 1024 * 1024);
        if (!data)
            continue;
        const auto groups = parseIndex(*data);
        const auto header = groups.value(QStringLiteral("Icon Theme"));
        Theme theme;
        theme.name = name;
        theme.inherits = listValue(header.value(QStringLiteral("Inherits")));
        for (const QString& sub : listValue(header.value(QStringLiteral("Directories")))) {
            // A subfolder name holding ".." could lead out of the theme's own folder.
            if (sub.contains(QStringLiteral("..")))
                continue;
            const auto keys = groups.value(sub);
            Folder folder;
            // Multiplied as 64-bit numbers and checked before they become a
            // size: index files come from any theme the user installs.
            const qint64 scale =
                std::max(1, keys.value(QStringLiteral("Scale"), QStringLiteral("1")).toInt());
            const qint64 size = qint64(keys.value(QStringLiteral("Size")).toInt()) * scale;
            // Size=24 with Scale=2 gives 48. A missing, negative or too large size becomes 0,
            // which drops a fixed-size folder just below but keeps a scalable one, whose size
            // find() does not look at.
            folder.size = size > 0 && size <= kMaxFolderPixels ? int(size) : 0;
            folder.scalable = keys.value(QStringLiteral("Type")) == QStringLiteral("Scalable");
            if (folder.size <= 0 && !folder.scalable)
                continue;
            // The same subfolder may exist below every base folder.
            for (const QString& other : baseFolders_) {
                const QString path = other + QLatin1Char('/') + name + QLatin1Char('/') + sub;
                if (QFileInfo(path).isDir()) {
                    // Copies are added in base order. find() replaces a candidate only for a
                    // strictly better size, so between equal sizes the earlier base wins.
                    Folder copy = folder;
                    copy.path = path;
                    theme.folders.append(copy);
                }
            }
        }
        return theme;
    }
    return std::nullopt;
}

// Builds the search order breadth first: the theme in use, its parents in the order listed, then
// their parents. Themes without a readable index are left out of the chain.
void IconTheme::load(QList<Theme>& chain) const {
    QStringList queue;
    if (!theme_.isEmpty())
        queue.append(theme_);
    // Stops cycles, such as two themes that inherit each other, and keeps a parent shared by two
    // themes from being read twice. "hicolor" is skipped in this loop so that it comes after all
    // inherited themes.
    QSet<QString> seen;
    while (!queue.isEmpty()) {
        const QString name = queue.takeFirst();
        if (seen.contains(name) || name == QStringLiteral("hicolor"))
            continue;
        seen.insert(name);
        if (auto theme = readTheme(name)) {
            // The parents must be queued before the theme is moved into the chain, since the move
            // empties its list.
            queue.append(theme->inherits);
            chain.append(std::move(*theme));
        }
    }
    if (auto hicolor = readTheme(QStringLiteral("hicolor")))
        chain.append(std::move(*hicolor));
    // Marked even when it could not be read, so that the pass over the remaining themes does not
    // try it again.
    seen.insert(QStringLiteral("hicolor"));
    // Then every other installed theme, in name order, as GTK does: an app
    // that ships its icon only in one theme still finds it.
    QStringList others;
    // A theme present below several bases is listed once, as readTheme() gathers its folders from
    // all of them.
    for (const QString& base : baseFolders_)
        for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!seen.contains(name) && !others.contains(name))
                others.append(name);
    others.sort();
    for (const QString& name : others)
        if (auto theme = readTheme(name))
            chain.append(std::move(*theme));
}

QString IconTheme::find(const QString& rawName, int pixels) const {
    Index& index = *index_;
    // Threads that arrive during the first load wait here until it ends. After that the chain is
    // only read, so lookups need no lock.
    std::call_once(index.loaded, [&] { load(index.chain); });
    QString name = rawName;
    // The endings are tried once each, in list order: "app.png" and "app.svg.png" both become
    // "app", but "app.png.svg" becomes "app.png".
    for (const QString& extension : extensions())
        if (name.endsWith(extension))
            name.chop(extension.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    for (const Theme& theme : index.chain) {
        // With fixed sizes 24, 48 and 64 and a scalable picture, a request for 32 gives 48, and a
        // request for 96 gives the scalable one. The 64 would be used for 96 only if nothing
        // scalable existed.
        QString bestLarge, scalable, bestSmall;
        int largeSize = 0, smallSize = 0;
        for (const Folder& folder : theme.folders) {
            const QString path = existingFile(folder.path, name);
            if (path.isEmpty())
                continue;
            if (folder.scalable) {
                if (scalable.isEmpty())
                    scalable = path;
            } else if (folder.size >= pixels) {
                if (bestLarge.isEmpty() || folder.size < largeSize) {
                    bestLarge = path;
                    largeSize = folder.size;
                }
            } else if (folder.size > smallSize) {
                bestSmall = path;
                smallSize = folder.size;
            }
        }
        // The choice is made per theme: a small picture in an early theme beats an exact match in
        // a later one, which keeps icons in the style of the chosen theme.
        if (!bestLarge.isEmpty())
            return bestLarge;
        if (!scalable.isEmpty())
            return scalable;
        if (!bestSmall.isEmpty())
            return bestSmall;
    }
    // Loose pictures carry no size information, so `pixels` plays no part here and the first file
    // found wins.
    for (const QString& folder : pixmapFolders_) {
        const QString path = existingFile(folder, name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace velmora
