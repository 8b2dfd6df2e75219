/*
 * Turns the desktop's XML list of recently used files into bookmarks and answers from them when
 * each file was last used and which files one app used. The XML work is all in bookmarks: parse
 * condenses its result to one time per path, while filesUsedBy takes such a list from its caller
 * and matches the applications in it through program. Bad input shows up as missing entries or
 * invalid times, and the later steps test for both.
 */
#include "core/search/RecentlyUsed.h"

#include "core/base/FileIO.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace velmora::RecentlyUsed {

namespace {

// An absent attribute arrives as an empty view and, like text that is not an ISO date, gives an
// invalid time, which callers treat as no time given.
QDateTime readTime(const QStringView text) {
    if (text.isEmpty())
        return {};
    const QDateTime t = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// An invalid time loses to a valid one, so the result is invalid just when both are.
QDateTime later(const QDateTime& a, const QDateTime& b) {
    if (!b.isValid())
        return a;
    return (!a.isValid() || b > a) ? b : a;
}

QString fileName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

QString defaultPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
               QStringLiteral("/.local/share");
    return data + QStringLiteral("/recently-used.xbel");
}

QList<Bookmark> bookmarks(const QByteArray& xbel) {
    QList<Bookmark> out;
    QXmlStreamReader xml(xbel);
    Bookmark current;
    int depth = 0;
    // -1 means outside a bookmark; otherwise it is the depth where the open one started, which
    // tells its own end tag from those of its children.
    int bookmarkDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("bookmark") && bookmarkDepth < 0) {
                bookmarkDepth = depth;
                current = Bookmark();
                const QUrl url(attributes.value(QLatin1String("href")).toString());
                // Any other link leaves the path empty, and the end tag then drops the bookmark.
                if (url.isLocalFile())
                    current.path = url.toLocalFile();
                current.used = later(readTime(attributes.value(QLatin1String("modified"))),
                                     readTime(attributes.value(QLatin1String("visited"))));
            } else if (bookmarkDepth > 0 && name == QLatin1String("application")) {
                Application app{attributes.value(QLatin1String("name")).toString(),
                                attributes.value(QLatin1String("exec")).toString(),
                                readTime(attributes.value(QLatin1String("modified")))};
                // An application can be newer than its bookmark: modified 10:00, visited 09:00 and
                // an application at 11:00 give 11:00.
                current.used = later(current.used, app.modified);
                current.applications.append(std::move(app));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Bookmarks are added at their end tag, so one cut off by a parse error is lost: the
            // error ends the loop first.
            if (depth == bookmarkDepth) {
                if (!current.path.isEmpty())
                    out.append(std::move(current));
                current = Bookmark();
                bookmarkDepth = -1;
            }
            --depth;
        }
    }
    return out; // a malformed tail keeps what was read before it
}

QHash<QString, QDateTime> parse(const QByteArray& xbel) {
    QHash<QString, QDateTime> out;
    for (const Bookmark& bookmark : bookmarks(xbel)) {
        if (!bookmark.used.isValid())
            continue;
        const auto it = out.constFind(bookmark.path);
        // A path listed twice keeps its latest time, whatever the file order.
        if (it == out.constEnd() || *it < bookmark.used)
            out.insert(bookmark.path, bookmark.used);
    }
    return out;
}

QByteArray read(const QString& path) {
    // Never a blocking open: the path may name a FIFO or a device.
    return FileIO::read(path, kMaxBytes).value_or(QByteArray());
}

QHash<QString, QDateTime> load(const QString& path) {
    return parse(read(path));
}

QString program(const QString& exec) {
    QString command = exec.trimmed();
    // Desktop libraries write the whole command line quoted as one word
    // ("'gedit %u'"); others write it bare, possibly quoting the program.
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')}) {
        if (command.size() >= 2 && command.startsWith(quote) && command.endsWith(quote)) {
            command = command.mid(1, command.size() - 2).trimmed();
            // One layer is removed at most, so that inner quotes still guard spaces. '"/opt/My
            // App/run"' becomes "/opt/My App/run" here and "run" in the end; removing both layers
            // would split at the space and give "My".
            break;
        }
    }
    QString word;
    if (!command.isEmpty() && (command[0] == QLatin1Char('\'') || command[0] == QLatin1Char('"'))) {
        const qsizetype end = command.indexOf(command[0], 1);
        // Without a closing quote the length is -1, which takes everything after the opening one.
        word = command.mid(1, end < 0 ? -1 : end - 1);
    } else {
        const qsizetype space = command.indexOf(QRegularExpression(QStringLiteral("\\s")));
        word = space < 0 ? command : command.left(space);
    }
    return fileName(word);
}

QStringList filesUsedBy(const QList<Bookmark>& bookmarks, const QString& executable,
                        const QString& name, qsizetype limit) {
    const QString programName = fileName(executable);
    // Programs are compared with exact case, names without; the empty checks keep an application
    // with no program from matching an empty executable.
    const auto matches = [&](const Application& app) {
        if (!programName.isEmpty() && program(app.exec) == programName)
            return true;
        if (app.name.isEmpty())
            return false;
        return (!name.isEmpty() && app.name.compare(name, Qt::CaseInsensitive) == 0) ||
               (!programName.isEmpty() && app.name.compare(programName, Qt::CaseInsensitive) == 0);
    };
    struct Hit {
        QString path;
        QDateTime time;
    };
    std::vector<Hit> hits;
    for (const Bookmark& bookmark : bookmarks) {
        // The first matching application supplies the time, even when a later one in the bookmark
        // matches too.
        const auto app =
            std::find_if(bookmark.applications.cbegin(), bookmark.applications.cend(), matches);
        if (app == bookmark.applications.cend())
            continue;
        hits.push_back({bookmark.path, app->modified.isValid() ? app->modified : bookmark.used});
    }
    // Newest first; a file without a time goes last, ties keep file order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.time.isValid() != b.time.isValid())
            return a.time.isValid();
        return a.time > b.time;
    });
    QStringList out;
    QSet<QString> seen;
    for (const Hit& hit : hits) {
        if (out.size() >= limit)
            break;
        if (seen.contains(hit.path))
            continue;
        // Marked before the disk check, so a missing file listed twice is looked up once. As the
        // hits are sorted, the first one seen for a path is its newest.
        seen.insert(hit.path);
        if (QFileInfo::exists(hit.path))
            out.append(hit.path);
    }
    return out;
}

} // namespace velmora::RecentlyUsed
