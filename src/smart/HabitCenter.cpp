#include "smart/HabitCenter.h"

#include "app/AppModel.h"
#include "system/ServiceCalls.h"

namespace velmora {

HabitCenter& HabitCenter::shared() {
    return Shared<HabitCenter>::getOrMake();
}

void HabitCenter::start() {
    ServiceCalls::note(QStringLiteral("HabitCenter.start"));
}

void HabitCenter::refresh() {
    ServiceCalls::note(QStringLiteral("HabitCenter.refresh"));
}

void HabitCenter::record(const QString& bundleID, const QDateTime& at) {
    ServiceCalls::note(QStringLiteral("HabitCenter.record"));
    if (!AppModel::shared().prefs().learnHabits)
        return;
    recorded_.append({bundleID, at});
}

} // namespace velmora
