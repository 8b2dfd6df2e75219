#include "system/Updater.h"

#include "app/AppConfig.h"
#include "app/AppModel.h"
#include "system/ServiceCalls.h"

#include <QTimer>

namespace velmora {

namespace {
int checkCount = 0;

void check() {
    ++checkCount;
}
} // namespace

QTimer& Updater::timer() {
    static QTimer* timer = [] {
        auto* t = new QTimer; // lives as long as the process
        t->setInterval(86400 * 1000);
        QObject::connect(t, &QTimer::timeout, [] { check(); });
        return t;
    }();
    return *timer;
}

int Updater::checks() {
    return checkCount;
}

void Updater::scheduleChecks() {
    ServiceCalls::note(QStringLiteral("Updater.scheduleChecks"));
    timer().stop();
    if (!AppModel::shared().prefs().checkUpdates || AppConfig::site().isEmpty())
        return;
    check();
    timer().start();
}

} // namespace velmora
