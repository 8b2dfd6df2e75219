#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// One installed app as the Ask planners see it.
struct AskApp {
    /// Bundle identifier; plans refer to apps by it.
    QString id;
    /// The name the launcher shows.
    QString name;
    /// Purpose keywords: words describing what the app does, distinct.
    QStringList keywords;
    /// Launch count.
    int uses = 0;
    /// A settings dialog of another app ("Text Editor Settings"): ranked
    /// after every app that fits as well.
    bool settingsDialog = false;

    bool operator==(const AskApp&) const = default;
};

} // namespace velmora
