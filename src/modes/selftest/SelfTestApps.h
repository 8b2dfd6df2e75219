#pragma once

#include "core/grid/InstalledApp.h"

#include <QHash>
#include <QString>

/// The apps the self test's checks look for among the installed apps, as
/// this desktop has them. The checks name a web browser: on this desktop it
/// is the one the user opens web links with, so that the checks mean
/// something on any machine, while the fixture system root (which holds
/// "com.apple.Safari" and no desktop entries) still gives the same lines.
namespace velmora::SelfTestApps {

/// The browser of the fixture system root, the last choice.
inline const QString kFixtureBrowser = QStringLiteral("com.apple.Safari");
/// Its name while it is not installed.
inline const QString kFixtureBrowserName = QStringLiteral("Safari");

struct Browser {
    QString bundleID;
    /// The installed app's name; `kFixtureBrowserName` for the fixed
    /// identifier when it is not installed.
    QString name;
    bool operator==(const Browser&) const = default;
};

/// The browser the checks use, among `apps` (by bundle ID): the desktop's
/// default handler of "https" links when that entry is installed; else the
/// installed entry in the "WebBrowser" category that comes first by bundle
/// ID; else "com.apple.Safari", installed or not.
Browser browser(const QHash<QString, InstalledApp>& apps);

/// The fuzzy-search typo of a name: the name lower-cased with one inner
/// letter dropped, the one nearest the middle ("Safari" → "safri",
/// "Firefox" → "firfox", "Web" → "wb"). A name without an inner letter
/// (two letters or fewer) is only lower-cased.
QString typo(const QString& name);

} // namespace velmora::SelfTestApps
