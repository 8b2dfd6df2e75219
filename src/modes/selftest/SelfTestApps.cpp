/*
 * Picks the browser that the checks look for and makes the misspelling used to search for it. The
 * choice falls from the desktop's handlers to its categories to a fixed identifier, so a result
 * always comes back, installed or not.
 */
#include "modes/selftest/SelfTestApps.h"

#include "core/host/DesktopApps.h"
#include "platform/Platform.h"

#include <QStringList>

#include <memory>

namespace velmora::SelfTestApps {

Browser browser(const QHash<QString, InstalledApp>& apps) {
    const auto entry = [&apps](const QString& id) {
        const auto found = apps.constFind(id);
        return found != apps.constEnd() && DesktopApps::isEntry(found->url);
    };
    if (const std::shared_ptr<DesktopApps> entries = Platform::find<DesktopApps>()) {
        for (const QString& id : entries->defaultHandlers(QStringLiteral("https")))
            if (entry(id))
                return {id, apps.value(id).name};
        QStringList ids = apps.keys();
        // Hash keys come in no fixed order; sorting makes the choice the same on every run.
        ids.sort();
        for (const QString& id : ids)
            if (entry(id) && entries->hasCategory(apps.value(id).url, QStringLiteral("WebBrowser")))
                return {id, apps.value(id).name};
    }
    const auto fixture = apps.constFind(kFixtureBrowser);
    return {kFixtureBrowser, fixture != apps.constEnd() ? fixture->name : kFixtureBrowserName};
}

QString typo(const QString& name) {
    QString text = name.toLower();
    const qsizetype middle = text.size() / 2;
    // The inner letters nearest the middle first: middle, one before, one
    // after, two before, ...
    for (qsizetype step = 0; step <= middle; ++step)
        for (const qsizetype at : {middle - step, middle + step})
            if (at >= 1 && at + 1 < text.size() && text[at].isLetter()) {
                text.remove(at, 1);
                return text;
            }
    return text;
}

} // namespace velmora::SelfTestApps
