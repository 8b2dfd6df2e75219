/*
 * Builds the launcher's card as JSON, starting from fields that every state shares. Without a
 * workspace name it returns early with a general title; otherwise the workspace's name, the
 * session's progress if it is timed, and a close action are added.
 */
#include "core/summon/IslandCard.h"

#include "core/base/Localized.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QJsonArray>

#include <algorithm>

namespace velmora::IslandCard {

QJsonObject card(const std::optional<QString>& workspaceName,
                 const std::optional<QDateTime>& started, const std::optional<QDateTime>& ends,
                 const QDateTime& now) {
    QJsonObject card{
        {QStringLiteral("id"), QStringLiteral("launcher")},
        {QStringLiteral("symbol"), QStringLiteral("square.grid.3x3.fill")},
        {QStringLiteral("priority"), QStringLiteral("ambient")},
        {QStringLiteral("tapAction"), QStringLiteral("open")},
        {QStringLiteral("tint"), QStringLiteral("#0E9E99")},
    };
    QJsonArray actions{QJsonObject{
        {QStringLiteral("id"), QStringLiteral("open")},
        {QStringLiteral("label"), Localized::text(QStringLiteral("Open velmora"))},
        {QStringLiteral("role"), QStringLiteral("primary")},
        {QStringLiteral("symbol"), QStringLiteral("square.grid.3x3")},
    }};

    // Session times are ignored here, so a card without a workspace shows no progress.
    if (!workspaceName) {
        card.insert(QStringLiteral("title"), QStringLiteral("velmora"));
        card.insert(QStringLiteral("subtitle"),
                    Localized::text(QStringLiteral("Your apps and workspaces")));
        card.insert(QStringLiteral("actions"), actions);
        return card;
    }

    card.insert(QStringLiteral("title"), *workspaceName);
    if (started && ends) {
        // Clamped so that a session past its end shows zero time left and a full ring, not a
        // negative time.
        const double remaining = std::max(0.0, now.msecsTo(*ends) / 1000.0);
        const double total = started->msecsTo(*ends) / 1000.0;
        card.insert(QStringLiteral("subtitle"),
                    Localized::format(QStringLiteral("Focus \u00B7 %@ left"),
                                      {WorkspaceSession::duration(remaining)}));
        // The share of the session already spent: 25 minutes with 15 left give 1 - 900 / 1500 =
        // 0.4. A session of no length gives 0 instead of dividing by zero.
        const double fraction = total > 0 ? 1.0 - remaining / total : 0.0;
        card.insert(QStringLiteral("progress"), fraction);
        card.insert(QStringLiteral("trailing"), QJsonObject{{QStringLiteral("ring"), fraction}});
    } else {
        card.insert(QStringLiteral("subtitle"), Localized::text(QStringLiteral("Workspace")));
    }
    // Must come before the insert below, since the card stores the array by value and would miss a
    // later addition.
    actions.append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("close")},
        {QStringLiteral("label"), Localized::format(QStringLiteral("Close %@"), {*workspaceName})},
        {QStringLiteral("symbol"), QStringLiteral("xmark.circle")},
    });
    card.insert(QStringLiteral("actions"), actions);
    return card;
}

} // namespace velmora::IslandCard
