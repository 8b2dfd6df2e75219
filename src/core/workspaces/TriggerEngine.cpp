/*
 * Decides which workspaces an event or a link calls for. Three functions filter the given list by
 * one kind of trigger each, and the fourth resolves a link to a single workspace through
 * linkKey(). They keep no state and start nothing: the caller passes in the time, screens or Focus
 * name and acts on the result.
 */
#include "core/workspaces/TriggerEngine.h"

#include "core/base/Dates.h"
#include "core/base/LinkText.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"

#include <QUrl>

namespace velmora::TriggerEngine {
namespace {

// The key a workspace link names, or nullopt when it is no workspace link.
std::optional<QString> linkKey(const QString& link) {
    static const QString scheme = QStringLiteral("velmora:");
    if (!link.startsWith(scheme)) // case-sensitive
        return std::nullopt;
    // The host is taken from the raw text, starting right after "velmora:", because QUrl
    // lowercases hosts and would let "Workspace" pass.
    const auto host = LinkText::rawHost(link, scheme.size());
    if (!host || *host != QLatin1String("workspace"))
        return std::nullopt;
    const QUrl url(link);
    if (!url.isValid())
        return std::nullopt;
    // The path components as the URL gives them (decoded once), without the
    // root, joined by slashes.
    const QStringList components =
        url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A name saved with "%2520" becomes "%20" in the URL path and a space here. Empty parts were
    // dropped, so "/a//b/" gives "a/b".
    return LinkText::percentDecodedStrict(components.join(QLatin1Char('/'))).value_or(QString());
}

} // namespace

QList<Workspace> scheduled(const QList<Workspace>& workspaces, const QDateTime& at,
                           const QTimeZone& zone) {
    if (!at.isValid() || !zone.isValid())
        return {};
    // Weekday, hour and minute must all come from the converted time, since the zone can move an
    // instant to another day.
    const QDateTime local = at.toTimeZone(zone);
    const qint64 weekday = Dates::weekday(local.date());
    const qint64 hour = local.time().hour();
    const qint64 minute = local.time().minute();
    QList<Workspace> result;
    for (const Workspace& w : workspaces) {
        for (const Workspace::Trigger& t : w.triggers) {
            const auto* s = t.asSchedule();
            if (s && s->weekdays.count(weekday) && s->hour == hour && s->minute == minute) {
                result.append(w);
                // One match is enough; without the break, two triggers for the same minute would
                // list the workspace twice.
                break;
            }
        }
    }
    return result;
}

QList<Workspace> displays(const QList<Workspace>& workspaces, const QStringList& added) {
    QList<Workspace> result;
    for (const Workspace& w : workspaces) {
        bool matched = false;
        for (const Workspace::Trigger& t : w.triggers) {
            const QString* text = t.asDisplay();
            if (!text)
                continue;
            for (const QString& screen : added) {
                // The screen name has to contain the trigger text, not the reverse: "studio"
                // matches a screen called "Studio Left".
                if (Text::containsIgnoringCase(screen, *text)) {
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
            // Unlike display triggers, the whole name must be equal; a part of it does not match.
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
        // UUID and name are tested together on each workspace, so an earlier one matching by name
        // wins over a later one matching by UUID.
        if (Text::equalsIgnoringCase(uuidText(w.id), *key) ||
            Text::equalsIgnoringCase(w.name, *key))
            return w;
    }
    return std::nullopt;
}

} // namespace velmora::TriggerEngine
