#pragma once

#include "core/grid/InstalledApp.h"
#include "core/history/HabitDetector.h"
#include "core/workspaces/Workspace.h"

#include <QList>
#include <QString>

#include <optional>

/// The two shot lists of the screenshot mode, each one fixed sequence of
/// staging steps and shots (see CONTRIBUTING.md, "Screenshots", for how a
/// new view joins them).
namespace velmora::Snapshots {

/// Every shot of the set, in its fixed order.
void fullPass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
              const std::optional<HabitDetector::Habit>& habit);

/// One shot of each view that shows text, light only (launcher scenes stay
/// dark), for looking at the views in another language.
void languagePass(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
                  const std::optional<HabitDetector::Habit>& habit);

} // namespace velmora::Snapshots
