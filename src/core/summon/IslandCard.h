#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace velmora::IslandCard {

/// The card the companion notch app shows for the launcher, built afresh for
/// every push. `workspaceName` is the active workspace's name (none when no
/// saved workspace is active); `started` and `ends` are those of the running
/// session (`ends` none for a workspace without a timer, both none without a
/// session). A timed session adds the time left, "progress" and a "ring".
QJsonObject card(const std::optional<QString>& workspaceName,
                 const std::optional<QDateTime>& started, const std::optional<QDateTime>& ends,
                 const QDateTime& now);

} // namespace velmora::IslandCard
