/*
 * Reads the web address and the version text from the information list, replacing unusable entries
 * with built-in values. An address passes through trimming, then strict parsing, before it is
 * accepted.
 */
#include "app/AppConfig.h"

#include "core/host/InfoList.h"
#include "platform/Platform.h"

#include <optional>

namespace velmora::AppConfig {
namespace {

QString trimmed(QString s, const QString& chars) {
    qsizetype start = 0;
    qsizetype end = s.size();
    // When every character matches, `start` reaches `end`, the second loop does not run and the
    // result is empty.
    while (start < end && chars.contains(s.at(start)))
        ++start;
    while (end > start && chars.contains(s.at(end - 1)))
        --end;
    return s.mid(start, end - start);
}

} // namespace

std::optional<QUrl> clean(const QString& text) {
    // Blanks go first, since one after a final "/" would otherwise shield that slash.
    const QString s = trimmed(trimmed(text, QStringLiteral(" \t")), QStringLiteral("/"));
    if (s.isEmpty())
        return std::nullopt;
    // A bare word parses as a valid relative URL, hence the separate scheme check.
    const QUrl url(s, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

QUrl url(const QVariant& value, const QString& fallback) {
    QString candidate = fallback;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (!text.isEmpty() && !text.startsWith(QLatin1String("$(")))
            candidate = text;
    }
    // The fallback is tidied too, unless a text from the list was tried and failed.
    if (const auto cleaned = clean(candidate))
        return *cleaned;
    return QUrl(fallback);
}

QUrl site() {
    static const QUrl value = url(Platform::get<InfoList>().value(QStringLiteral("VelmoraSiteURL")),
                                  QStringLiteral(VELMORA_SITE_URL));
    return value;
}

QString version() {
    const InfoList& info = Platform::get<InfoList>();
    const QVariant shortVersion = info.value(QStringLiteral("CFBundleShortVersionString"));
    const QVariant build = info.value(QStringLiteral("CFBundleVersion"));
    // Only strings count: a build stored as the number 27 yields "1", while an empty string stays
    // empty.
    const auto text = [](const QVariant& v, const QString& fallback) {
        return v.metaType().id() == QMetaType::QString ? v.toString() : fallback;
    };
    return text(shortVersion, QStringLiteral("1.0")) + QStringLiteral(" (") +
           text(build, QStringLiteral("1")) + QLatin1Char(')');
}

} // namespace velmora::AppConfig
