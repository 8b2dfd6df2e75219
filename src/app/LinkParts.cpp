/*
 * Takes a link apart once and then answers questions about its query. parse() checks the scheme
 * and fills the fields, item() searches the query text kept there, and minutes() turns the text of
 * such an item into a session length. Malformed input gives none or the default length, not an
 * error.
 */
#include "app/LinkParts.h"

#include "core/base/LinkText.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QStringList>

#include <cstdint>
#include <limits>

namespace velmora {
namespace {

QString decoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

std::optional<QString> LinkParts::item(const QString& name) const {
    if (query.isEmpty())
        return std::nullopt;
    // Splitting comes before decoding, so an encoded separator stays inside its item: "a=x%26y" is
    // one item with the value "x&y".
    for (const QString& part : query.split(QLatin1Char('&'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString itemName = decoded(equals < 0 ? part : part.left(equals));
        if (itemName != name)
            continue;
        // The first match decides, even without a value: "minutes&minutes=5" gives none, not "5".
        if (equals < 0)
            return std::nullopt;
        return decoded(part.mid(equals + 1));
    }
    return std::nullopt;
}

std::optional<LinkParts> LinkParts::parse(const QString& link) {
    static const QString scheme = QStringLiteral("velmora:");
    if (!link.startsWith(scheme)) // case-sensitive
        return std::nullopt;
    LinkParts parts;
    parts.url = QUrl(link, QUrl::TolerantMode);
    if (!parts.url.isValid())
        return std::nullopt;
    // QUrl lower-cases the host it parses, so the verb is read from the link's own text to keep
    // its letter case.
    if (const auto host = LinkText::rawHost(link, scheme.size()); host && !host->isEmpty())
        parts.host = decoded(*host);
    const QStringList components =
        parts.url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.path = components.join(QLatin1Char('/'));
    parts.lastComponent = components.isEmpty() ? QString() : components.last();
    parts.query = parts.url.query(QUrl::FullyEncoded);
    return parts;
}

int LinkParts::minutes(const std::optional<QString>& value) {
    constexpr int fallback = WorkspaceSession::kDefaultMinutes;
    if (!value || value->isEmpty())
        return fallback;
    QStringView digits(*value);
    bool negative = false;
    if (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return fallback;
    // Accumulate as a negative number so that the 64-bit minimum fits.
    std::int64_t n = 0;
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fallback;
        const int d = c.unicode() - '0';
        // Tests for overflow before the multiplication. With n at -922337203685477580, a further
        // digit 8 gives exactly the minimum and passes, while 9 makes the bound
        // -922337203685477579 and falls back.
        if (n < (min + d) / 10)
            return fallback;
        n = n * 10 - d;
    }
    if (!negative) {
        if (n == min)
            return fallback; // 9223372036854775808 does not fit
        n = -n;
    }
    return WorkspaceSession::clampMinutes(n);
}

} // namespace velmora
