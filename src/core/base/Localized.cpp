#include "core/base/Localized.h"

#include <QCoreApplication>

namespace velmora::Localized {

QString text(const QString& englishKey) {
    const QByteArray key = englishKey.toUtf8();
    return QCoreApplication::translate("Localizable", key.constData());
}

QString format(const QString& englishTemplate, const QStringList& arguments) {
    const QString pattern = text(englishTemplate);
    QString out;
    out.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern.at(i) == QLatin1Char('%')) {
            const QStringView rest = QStringView(pattern).mid(i);
            qsizetype length = 0;
            if (rest.startsWith(QLatin1String("%@")))
                length = 2;
            else if (rest.startsWith(QLatin1String("%lld")))
                length = 4;
            if (length > 0) {
                if (next < arguments.size())
                    out += arguments.at(next);
                ++next;
                i += length;
                continue;
            }
        }
        out += pattern.at(i);
        ++i;
    }
    return out;
}

} // namespace velmora::Localized
