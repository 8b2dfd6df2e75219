#pragma once

#include "core/grid/Board.h"
#include "core/grid/InstalledApp.h"
#include "core/history/HabitDetector.h"
#include "core/workspaces/Workspace.h"
#include "platform/Screens.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

/// The demo setup of the screenshot mode: a grid of four folders, four
/// workspaces, a learned habit and three days of desk history, built from
/// the apps found under the system root's "/System/Applications" (a fixture
/// root here: scripts/fixture-root), Safari from "/Applications", and one
/// invented app. Every name the system root lacks is left out.
namespace velmora::Snapshots {

/// The invented app of the demo (the uninstall picture's app).
inline const QString kDemoBundleID = QStringLiteral("com.zorvane.demo.pixelstudio");
inline const QString kDemoAppName = QStringLiteral("Pixel Studio");
/// Where the demo app is said to be (no such bundle exists).
inline constexpr const char* kDemoAppPath = "/Applications/Pixel Studio.app";
/// The placeholder openings of the demo habit log.
constexpr qsizetype kDemoHabitEvents = 214;

/// Folder and workspace identities of the demo: made once per process on
/// first use, so the board, the workspaces and the shots of one run agree.
const QUuid& utilitiesID();
const QUuid& creativeID();
const QUuid& entertainmentID();
const QUuid& infoID();
const QUuid& writingID();
const QUuid& callID();
const QUuid& planningID();
const QUuid& researchID();

/// The name lists of the demo, in order (bundle names without ".app").
const QStringList& utilitiesNames();
const QStringList& creativityNames();
const QStringList& entertainmentNames();
const QStringList& informationNames();
const QStringList& looseNames();

/// The demo's screen: x 0, y 38, 1512 x 944 points (top-left origin).
Workspace::Rect demoScreen();
/// The display the demo's desk history was taken on, 1512 x 982 points with
/// `demoScreen` as its visible part, as the only screen: offscreen the
/// platform's screen is not one whose frame would mean anything.
std::shared_ptr<Screens> demoDisplay();

/// The apps of "/System/Applications" and its "Utilities" (under the system
/// root), sorted by name; then Safari from "/Applications" when it is there;
/// then the invented app, always.
QList<InstalledApp> demoApps();

/// The bundle ID of the first app whose bundle's file name without ".app"
/// is exactly `name`.
std::optional<QString> id(const QString& name, const QList<InstalledApp>& apps);

/// The ids of the names found among the apps, in list order; names without
/// an app are left out.
QStringList foundIDs(const QStringList& names, const QList<InstalledApp>& apps);

/// The demo grid: loose apps, the four folders, the rest of the apps; the
/// app named "Apps" hidden, TextEdit renamed "Plain text".
Board demoBoard(const QList<InstalledApp>& apps);

/// Writing, Client call, Planning and Research.
QList<Workspace> demoWorkspaces(const QList<InstalledApp>& apps);

/// Mail, Calendar and Reminders opened together at 09:05 on four days, or
/// none when any of them is missing.
std::optional<HabitDetector::Habit> demoHabit(const QList<InstalledApp>& apps);

/// Writes up to four desk snapshots a day, for today (only those already
/// past) and the two days before, into the desk history of the support
/// folder in use.
void demoDesk(const QList<InstalledApp>& apps);

/// Decodes the icons of the demo apps into the icon cache before the first
/// shot (waiting for the decoding), and gives the invented app the icon of
/// Photo Booth.
void decodeIcons();

} // namespace velmora::Snapshots
