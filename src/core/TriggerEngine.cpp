/*
 * Finds the workspaces that an event should open: a moment in time, newly added screens, a focus
 * name or a link. The first three compare the event with each workspace's triggers and return the
 * matches in list order, each workspace entry at most once. A link ignores triggers: it is reduced
 * to a key, which is compared with ids and names, and the first match wins.
 */
#include "core/TriggerEngine.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "core/Uuid.h"

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

namespace velmora::TriggerEngine {
namespace {

// Case-insensitive containment under the case rules of the user's locale.
bool containsIgnoringCase(const QString& text, const QString& part, const QLocale& locale) {
    // Every string contains the empty string, so without this test a blank trigger text would
    // match any screen.
    if (part.isEmpty())
        return false;
    // Qt::CaseInsensitive takes no account of a locale, so both sides are lowered by the locale
    // first.
    return locale.toLower(text).contains(locale.toLower(part), Qt::CaseInsensitive);
}

// Returns 0 to 15, or -1 for anything but a hexadecimal digit; 'b' gives 98 - 97 + 10 = 11.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict percent-decoding: a "%" not followed by two hexadecimal digits, or
// bytes that are not UTF-8, fail.
std::optional<QString> percentDecoded(const QString& text) {
    // Works on bytes because an escape stands for one byte, and a character may need several:
    // "%C3%A9" is a single "é".
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) != '%') {
            out += in.at(i);
            continue;
        }
        // Both digits must exist: in "a%4" the percent sign is at 1 and 1 + 2 reaches the size 3,
        // so it fails.
        if (i + 2 >= in.size())
            return std::nullopt;
        const int high = hexValue(in.at(i + 1));
        const int low = hexValue(in.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the percent sign.
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a
    // further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode converts lazily, so storing the result as a QString makes the conversion happen
    // before hasError is read.
    const QString result = decoder.decode(out);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

// The host of `link` as written, or nullopt when the link has no authority.
std::optional<QString> rawHost(const QString& link, qsizetype afterScheme) {
    if (!QStringView(link).mid(afterScheme).startsWith(QLatin1String("//")))
        return std::nullopt;
    const qsizetype start = afterScheme + 2;
    qsizetype end = start;
    while (end < link.size() && link.at(end) != QLatin1Char('/') &&
           link.at(end) != QLatin1Char('?') && link.at(end) != QLatin1Char('#'))
        ++end;
    QString authority = link.mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        authority = authority.mid(at + 1);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        authority.truncate(colon);
    return authority;
}

// The key a workspace link names, or nullopt when it is no workspace link.
std::optional<QString> linkKey(const QString& link) {
    static const QString scheme = QStringLiteral("velmora:");
    if (!link.startsWith(scheme)) // case-sensitive
        return std::nullopt;
    // Compared as written, since QUrl lowercases hosts and would let "Workspace" pass.
    const auto host = rawHost(link, scheme.size());
    if (!host || *host != QLatin1String("workspace"))
        return std::nullopt;
    const QUrl url(link);
    if (!url.isValid())
        return std::nullopt;
    // The path components as the URL gives them (decoded once), without the
    // root, joined by slashes.
    const QStringList components =
        url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty path parts are already dropped, so "/Deep//Work/" yields "Deep/Work".
    return percentDecoded(components.join(QLatin1Char('/'))).value_or(QString());
}

} // namespace

QList<Workspace> scheduled(const QList<Workspace>& workspaces, const QDateTime& at,
                           const QTimeZone& zone) {
    if (!at.isValid() || !zone.isValid())
        return {};
    // Weekday, hour and minute must all come from the converted time: Monday 23:30 UTC is Tuesday
    // 00:30 one hour further east.
    const QDateTime local = at.toTimeZone(zone);
    const qint64 weekday = Dates::weekday(local.date());
    const qint64 hour = local.time().hour();
    const qint64 minute = local.time().minute();
    QList<Workspace> result;
    for (const Workspace& w : workspaces) {
        for (const Workspace::Trigger& t : w.triggers) {
            const auto* s = t.asSchedule();
            // Seconds are not compared, so repeated calls within one minute return the same
            // workspaces.
            if (s && s->weekdays.count(weekday) && s->hour == hour && s->minute == minute) {
                result.append(w);
                break;
            }
        }
    }
    return result;
}

QList<Workspace> displays(const QList<Workspace>& workspaces, const QStringList& added) {
    const QLocale locale;
    QList<Workspace> result;
    for (const Workspace& w : workspaces) {
        // Carries the match out of the screen loop, as a break leaves only the innermost one.
        bool matched = false;
        for (const Workspace::Trigger& t : w.triggers) {
            const QString* text = t.asDisplay();
            if (!text)
                continue;
            for (const QString& screen : added) {
                // The trigger text is sought inside the screen name, not the reverse: "office"
                // matches "Office Left".
                if (containsIgnoringCase(screen, *text, locale)) {
                    matched = true;
                    break;
                }
            }
            if (matched)
                break;
        }
        if (matched)
            result.append(w);
    }
    return result;
}

QList<Workspace> focus(const QList<Workspace>& workspaces, const QString& name) {
    QList<Workspace> result;
    for (const Workspace& w : workspaces) {
        for (const Workspace::Trigger& t : w.triggers) {
            const QString* text = t.asFocus();
            // The whole name has to match here, unlike the partial match for displays.
            if (text && Text::equalsIgnoringCase(*text, name)) {
                result.append(w);
                break;
            }
        }
    }
    return result;
}

std::optional<Workspace> workspace(const QString& link, const QList<Workspace>& workspaces) {
    const auto key = linkKey(link);
    if (!key)
        return std::nullopt;
    for (const Workspace& w : workspaces) {
        // Id and name are tested together for each workspace, so an earlier one whose name equals
        // the key wins over a later one whose id does.
        if (Text::equalsIgnoringCase(uuidText(w.id), *key) ||
            Text::equalsIgnoringCase(w.name, *key))
            return w;
    }
    return std::nullopt;
}

} // namespace velmora::TriggerEngine
