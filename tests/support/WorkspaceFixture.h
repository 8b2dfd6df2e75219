#pragma once

#include "core/workspaces/Workspace.h"
#include "support/FakeDesk.h"
#include "support/FakeWindowSystem.h"
#include "support/ModelFixture.h"
#include "workspaces/WorkspaceRunner.h"

#include <QUuid>

namespace velmora::test {

/// A model fixture whose desk is deferred (requests take effect on a later
/// turn of the event loop), with fake windows, link opener and sounds. Apps
/// given to `knownApps` are scanned apps at "/apps/<bundle ID>".
struct WorkspaceFixture : ModelFixture {
    std::shared_ptr<DeferredRunningApps> desk = std::make_shared<DeferredRunningApps>();
    std::shared_ptr<FakeWindowSystem> windows = std::make_shared<FakeWindowSystem>();
    std::shared_ptr<FakeUrlOpener> urls = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakeSounds> sounds = [] {
        auto fake = std::make_shared<FakeSounds>();
        fake->available = true;
        return fake;
    }();
    PlatformScope<RunningApps> deskScope{desk};
    PlatformScope<WindowSystem> windowsScope{windows};
    PlatformScope<UrlOpener> urlsScope{urls};
    PlatformScope<Sounds> soundsScope{sounds};
    AppModel& m = makeModel();

    /// A placement chain still running stops with the test.
    ~WorkspaceFixture() { WorkspaceRunner::cancelPlacement(); }

    void knownApps(const QStringList& ids) {
        QHash<QString, InstalledApp> apps;
        for (const QString& id : ids)
            apps.insert(id, InstalledApp{id, id, DeferredRunningApps::path(id)});
        m.setApps(apps);
    }

    static Workspace workspace(const QString& name, const QStringList& apps,
                               Workspace::Others others = Workspace::Others::keep) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = name;
        w.symbol = QStringLiteral("briefcase");
        for (const QString& id : apps)
            w.items.append(Workspace::Item::app(id));
        w.others = others;
        return w;
    }
};

} // namespace velmora::test
