#include "core/search/RecentlyUsed.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace velmora::RecentlyUsed {

namespace {

QDateTime later(const QDateTime& a, const QStringView text) {
    if (text.isEmpty())
        return a;
    QDateTime t = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!t.isValid())
        return a;
    t = t.toUTC();
    return (!a.isValid() || t > a) ? t : a;
}

} // namespace

QString defaultPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
               QStringLiteral("/.local/share");
    return data + QStringLiteral("/recently-used.xbel");
}

QHash<QString, QDateTime> parse(const QByteArray& xbel) {
    QHash<QString, QDateTime> out;
    QXmlStreamReader xml(xbel);
    QString path;
    QDateTime used;
    int depth = 0;
    int bookmarkDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("bookmark") && bookmarkDepth < 0) {
                bookmarkDepth = depth;
                path.clear();
                used = QDateTime();
                const QUrl url(attributes.value(QLatin1String("href")).toString());
                if (url.isLocalFile())
                    path = url.toLocalFile();
                used = later(used, attributes.value(QLatin1String("modified")));
                used = later(used, attributes.value(QLatin1String("visited")));
            } else if (bookmarkDepth > 0 && name == QLatin1String("application")) {
                used = later(used, attributes.value(QLatin1String("modified")));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == bookmarkDepth) {
                if (!path.isEmpty() && used.isValid()) {
                    const auto it = out.constFind(path);
                    if (it == out.constEnd() || *it < used)
                        out.insert(path, used);
                }
                bookmarkDepth = -1;
            }
            --depth;
        }
    }
    return out; // a malformed tail keeps what was read before it
}

QHash<QString, QDateTime> load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return {};
    return parse(file.read(kMaxBytes + 1).left(kMaxBytes));
}

} // namespace velmora::RecentlyUsed
