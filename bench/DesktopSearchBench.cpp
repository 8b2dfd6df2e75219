#include "Target.h"
#include "intents/DesktopSearch.h"
#include "intents/SessionBusAdaptors.h"
#include "platform/local/LocalSearchIndex.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

/// GNOME Shell's first question for one typed word, answered in-process by
/// the provider object over an index of 50 workspaces and 100 folders (the
/// workspace and folder names vary, a tenth of them hold the typed word).
void BM_SearchProviderQuery(benchmark::State& state) {
    bench::target(state, "≤ 2 ms");
    LocalSearchIndex index;
    QList<SearchableItem> items;
    for (int i = 0; i < 150; ++i) {
        const bool workspace = i < 50;
        const QString name =
            (i % 10 == 0 ? QStringLiteral("Writing %1") : QStringLiteral("Project %1")).arg(i);
        items.append(
            {workspace ? SearchableItem::Type::workspace : SearchableItem::Type::folder,
             QUuid::createUuid(),
             name,
             workspace ? QStringLiteral("velmora workspace")
                       : QStringLiteral("velmora folder · 4 apps"),
             QStringLiteral("folder"),
             name,
             workspace ? QStringLiteral("velmora workspace") : QStringLiteral("velmora folder"),
             {name, workspace ? QStringLiteral("workspace") : QStringLiteral("folder"),
              QStringLiteral("velmora")}});
    }
    (void)index.index(items);
    DesktopSearch search(index);
    QObject object;
    GnomeSearchProviderAdaptor provider(&object, search, QDBusConnection(QString()));
    const QStringList terms{QStringLiteral("writ")};
    // The call as it arrives, checked against the limit on texts first.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("com.zorvane.velmora"), QStringLiteral("/com/zorvane/velmora"),
        QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("GetInitialResultSet"));
    call << terms;
    for (auto _ : state) {
        const QStringList ids = provider.GetInitialResultSet(terms, call);
        benchmark::DoNotOptimize(ids);
        if (ids.size() != 15)
            state.SkipWithError("unexpected result count");
    }
}
BENCHMARK(BM_SearchProviderQuery)->Unit(benchmark::kMicrosecond);

} // namespace
