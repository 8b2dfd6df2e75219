#pragma once

#include "core/ask/AskPlan.h"
#include "core/history/HabitDetector.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The parts of the self test's smart-feature group (`SelfTestGroups::smart`)
/// whose verdicts are worth checking on their own, and the one wait it has:
/// how long the language model may take to propose a plan.
namespace velmora::SelfTestSmart {

/// A check's outcome and the detail printed after its name.
struct Verdict {
    bool passed = false;
    QString detail;
    bool operator==(const Verdict&) const = default;
};

/// How long the model proposal may take before its check gives up.
inline constexpr int kModelRaceMs = 90000;
/// The wait the group uses; `kModelRaceMs` unless a test lowered it.
int modelRaceMs();
/// Sets the wait; nullopt restores `kModelRaceMs`.
void setModelRaceMs(std::optional<int> ms);

/// "mora grid: ripple from the pointer": the delay of the cell under the
/// pointer must stay below 0.05 s, the far corner's lie in (0.25, 0.3].
Verdict ripple(double nearDelay, double farDelay);

/// "auto-workspaces: recurring group found": exactly one habit, seen on 4
/// days, around 9 o'clock (minute 540 to 599).
Verdict habits(const QList<HabitDetector::Habit>& found);

/// The launcher's page drag at the edge of the first page, on a launcher
/// state of its own (page width 1000): the offset shown while a 240-point
/// drag is held, and the offset and page once the strip has sprung back
/// (waited for on the event loop, at most `settleMs`). Defined in
/// SelfTestDrag.cpp.
struct EdgeDrag {
    double shown = 0;
    double offsetAfter = 0;
    int pageAfter = 0;
    /// False when the strip was still moving after `settleMs`.
    bool settled = false;
};
EdgeDrag edgeDrag(int settleMs);

/// The model proposal's detail after the seconds: "model (<issue>)" for a
/// plan the model made, else "fallback (<issue or ?>)", then the plan's
/// name, its apps' names and its arrangement.
QString planText(const AskPlan& plan, const std::optional<QString>& issue,
                 const std::function<QString(const QString&)>& name);

} // namespace velmora::SelfTestSmart
