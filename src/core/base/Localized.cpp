/*
 * Looks texts up in the "Localizable" context of Qt's installed translators and fills their
 * placeholders. A template or counted text is translated first and filled afterwards, so a
 * translation carries the same placeholders as its English key. The language name behind the
 * locale is one string shared by its setter and reader.
 */
#include "core/base/Localized.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace velmora::Localized {

QString text(const QString& englishKey) {
    const QByteArray key = englishKey.toUtf8();
    return QCoreApplication::translate("Localizable", key.constData());
}

namespace {

/// `pattern` with its "%@" and "%lld" filled from `arguments` in order.
QString filled(const QString& pattern, const QStringList& arguments) {
    // Only the pattern is scanned, never the output, so a "%@" inside an argument stays as it is.
    // A placeholder without an argument is dropped, surplus arguments are ignored, and any other
    // "%" is copied.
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

QString& textLanguage() {
    static QString language;
    return language;
}

} // namespace

QString format(const QString& englishTemplate, const QStringList& arguments) {
    return filled(text(englishTemplate), arguments);
}

QString plural(const char* one, const char* other, qint64 n, const QStringList& arguments) {
    // Qt counts in int, so 5000000000 is shown as 2147483647. The number text below comes from the
    // same clamped value, or the comparison with Qt's fallback would not match.
    const int count = int(
        std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const QString number = QString::number(count);
    QString counted = QCoreApplication::translate("Localizable", other, nullptr, count);
    // Without a translation Qt gives the English key with "%n" filled in:
    // English then takes its own singular.
    if (counted == QString::fromUtf8(other).replace(QStringLiteral("%n"), number))
        counted = QString::fromUtf8(count == 1 ? one : other).replace(QStringLiteral("%n"), number);
    return filled(counted, arguments);
}

QLocale textLocale() {
    const QString& language = textLanguage();
    return language.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates)
                              : QLocale(language);
}

void setTextLanguage(const QString& language) {
    textLanguage() = language;
}

} // namespace velmora::Localized
