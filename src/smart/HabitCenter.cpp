#include "smart/HabitCenter.h"

#include "app/AppModel.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "system/ServiceCalls.h"

#include <QLocale>
#include <QTime>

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

QString HabitCenter::appsLine(const HabitDetector::Habit& habit) const {
    QStringList names;
    for (const QString& id : habit.apps)
        names.append(AppModel::shared().name(id));
    if (names.size() > 3)
        return Localized::format(QStringLiteral("%@, %@ and %@ more"),
                                 {names[0], names[1], QString::number(names.size() - 2)});
    return QLocale().createSeparatedList(names);
}

QString HabitCenter::timeText(const HabitDetector::Habit& habit) const {
    const QTime time(int(habit.hour()) % 24, int(habit.minute % 60));
    return Dates::shortTime(time);
}

void HabitCenter::save(const HabitDetector::Habit& habit, bool openAtTime) {
    Q_UNUSED(habit)
    ServiceCalls::note(openAtTime ? QStringLiteral("HabitCenter.saveTimed")
                                  : QStringLiteral("HabitCenter.save"));
}

} // namespace velmora
