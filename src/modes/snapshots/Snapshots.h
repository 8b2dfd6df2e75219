#pragma once

#include "core/grid/Board.h"
#include "core/grid/GridFilter.h"
#include "core/grid/InstalledApp.h"
#include "core/history/HabitDetector.h"
#include "core/workspaces/Workspace.h"
#include "core/workspaces/WorkspaceSession.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

/// The screenshot mode (`velmora --snapshot <folder>`): every view of the app,
/// filled with demo data, drawn offscreen into PNG files in one run. This
/// header is the frame of the mode: the option, the throw-away support
/// folder, the staging of the demo state, the index file and the summary.
/// The renderer is in SnapshotRenderer.h, the demo data in SnapshotDemo.h,
/// the two shot lists in SnapshotPasses.h. Main thread only.
namespace velmora::Snapshots {

/// What one run has produced so far.
struct Output {
    /// The output folder (absolute).
    QString out = QStringLiteral("/tmp");
    /// File names of the PNG files written, in shot order.
    QStringList made;
    /// Names of the shots that did not draw, in shot order.
    QStringList blank;
    /// File names that could not be written, in shot order.
    QStringList failed;
};

/// The output of the run under way.
Output& output();

/// The prefix of the throw-away support folder's name.
inline const QString kSupportPrefix = QStringLiteral("velmora-snapshot-");

/// Makes a new folder "<prefix><UUID>" in the temporary folder, readable by
/// this user only, and points the app's support folder at it, so that
/// nothing the run writes reaches the user's own. Must run before any store
/// exists. Gives the folder made (empty when it could not be made; the
/// support folder then still points there and the run goes on).
QString makeSupportFolder(const QString& prefix);

/// Makes a new support folder "velmora-snapshot-<UUID>" (`makeSupportFolder`).
/// Must run before any store exists. Gives the folder made (empty when it
/// could not be made; the run goes on).
QString prepare();

/// From now on notes every text looked up that a shipped translation lacks
/// (`Translations::MissingTexts`); `finish` prints them. Call once the
/// application exists.
void watchTexts();

/// What the passes are handed after the staging.
struct Demo {
    QList<InstalledApp> apps;
    QList<Workspace> workspaces;
    std::optional<HabitDetector::Habit> habit;
};

/// Stages the demo state in the shared model and the services: settings at
/// their defaults, nothing saved from here on, the demo apps, board and
/// workspaces, usage, badges, running apps, the habit, the desk history,
/// four layout-history saves and the apps' icons decoded.
Demo stage();
/// Puts a demo state into the shared model (`AppModel::loadDemo`): the
/// apps and the current board (or `board`), the workspaces, the Focus
/// filter, the active workspace and its session.
void demoState(const QList<InstalledApp>& apps, const QList<Workspace>& workspaces,
               const std::optional<GridFilter>& filter = std::nullopt,
               const std::optional<QUuid>& active = std::nullopt,
               const std::optional<WorkspaceSession>& session = std::nullopt,
               const std::optional<Board>& board = std::nullopt);

/// Makes and installs the shared model, stages the demo state, runs the
/// pass that `VELMORA_SNAPSHOT_SET` chooses into `folder` (relative to the
/// current folder when not absolute) and finishes. Gives the exit status.
/// The surfaces and the stand-ins are installed first.
int run(const QString& folder);

/// Writes "index.txt", prints the summary (with a line "UNTRANSLATED
/// <language>: <text>" for each text `watchTexts` saw a shipped translation
/// lack), removes the support folder that
/// `prepare` made and gives the exit status: 4 when a file could not be
/// written, else 3 when a shot did not draw, else 0.
int finish();

/// The text of "index.txt": each file name followed by a line feed; a
/// single line feed when there is none.
QByteArray indexText(const QStringList& made);

/// Removes `folder` with its content, but only when it is a folder (not a
/// link) whose name begins with `prefix` and it lies directly in
/// `temporaryRoot`; false otherwise or when it could not be removed.
bool removeSupportFolder(const QString& folder, const QString& temporaryRoot,
                         const QString& prefix = kSupportPrefix);

/// True when the picture counts as blank: smaller than 5 pixels either way,
/// or fewer than 4 of 400 samples at fixed prime strides differ from the
/// centre pixel by more than 0.04 in brightness plus opacity.
bool isBlank(const QImage& image);
/// True when a sample counts as different from the centre: the brightness
/// and opacity differences (each 0 to 1) add up to more than 0.04.
bool sampleDiffers(double brightness, double alpha);

/// True when `VELMORA_SNAPSHOT_SET` asks for the language pass (exactly "lang").
bool languageSet();

} // namespace velmora::Snapshots
