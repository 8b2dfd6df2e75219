/*
 * Exercises the ways a layout can enter the model: the Launchpad database, files and folders of
 * other launchers, and velmora's own setup files. The tests write the source files under the
 * fixture's home, queue answers for the dialogs, run an import and then compare the board, the
 * history, the last toast and the recorded alerts. The returned bool tells whether the grid
 * changed, which is separate from whether the import was announced. Setup imports also replace the
 * workspaces, so those tests look at the files on disk and at edits made while an adoption is
 * still running.
 */
#include "app/AppModel.h"

#include "core/base/FileIO.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "support/FileSizeLimit.h"
#include "support/LaunchpadDatabase.h"
#include "support/LoweredSetupLimit.h"
#include "support/ModelFixture.h"
#include "support/SetupImport.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMaps = QStringLiteral("com.example.maps");
const QString kChess = QStringLiteral("com.example.chess");

/// Three installed apps, a started model, and helpers for the files the
/// imports read.
class ImportsFixture : public ModelFixture {
public:
    // Preferences and app bundles are in place before start(), so the board the tests begin with
    // already contains the three apps.
    ImportsFixture() {
        Prefs prefs;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *defaults);
        install(QStringLiteral("Notes"), kNotes);
        install(QStringLiteral("Maps"), kMaps);
        install(QStringLiteral("Chess"), kChess);
        start();
    }

    /// The Launchpad database where the system kept it, under the fixture root.
    QString launchpadDatabase() const {
        const QString folder = home.systemRoot() + QStringLiteral("/private/var/folders/xy/abc/0");
        QDir().mkpath(folder + QStringLiteral("/com.apple.dock.launchpad/db"));
        return folder + QStringLiteral("/com.apple.dock.launchpad/db/db");
    }
    /// A Launchpad grid: a folder "Work" of Notes and an app missing here,
    /// then Maps.
    void writeLaunchpad(bool withRoot = true) const {
        SqliteFixture db(launchpadDatabase());
        launchpad::createTables(db);
        launchpad::insertItem(db, 1, withRoot ? QStringLiteral("ROOTPAGE") : QStringLiteral("X_DB"),
                              1, 0, 0);
        launchpad::insertItem(db, 2, QStringLiteral("page"), 3, 1, 0);
        launchpad::insertItem(db, 3, QStringLiteral("folder"), 2, 2, 0);
        launchpad::insertGroup(db, 3, QStringLiteral("Work"));
        launchpad::insertItem(db, 4, QStringLiteral("folder page"), 3, 3, 0);
        launchpad::insertItem(db, 5, QStringLiteral("notes"), 4, 4, 0);
        launchpad::insertApp(db, 5, QStringLiteral("Notes"), kNotes);
        launchpad::insertItem(db, 6, QStringLiteral("gone"), 4, 4, 1);
        launchpad::insertApp(db, 6, QStringLiteral("Gone"), QStringLiteral("com.example.gone"));
        launchpad::insertItem(db, 7, QStringLiteral("maps"), 4, 2, 1);
        launchpad::insertApp(db, 7, QStringLiteral("Maps"), kMaps);
    }
    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    QString writeFile(const QString& name, const QByteArray& data) const {
        const QString path = home.file(name);
        EXPECT_TRUE(FileIO::writeAtomically(path, data));
        return path;
    }
    int historySize() { return int(model().store().snapshots().size()); }
    // Snapshots come newest first, so the front one belongs to the latest save. With no history
    // the result is an empty string.
    QString lastReason() {
        const auto snapshots = model().store().snapshots();
        return snapshots.empty() ? QString() : snapshots.front().reason;
    }
    QStringList alertMessages() const {
        QStringList messages;
        for (const auto& alert : dialogs->alerts)
            messages << alert.message;
        return messages;
    }
};

// Draws a new id on each call, so two workspaces made with the same name and apps still compare as
// different.
Workspace workspace(const QString& name, const QStringList& apps) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name;
    w.symbol = QStringLiteral("briefcase");
    for (const QString& id : apps)
        w.items.append(Workspace::Item::app(id));
    return w;
}

/// The board with its tiles in the opposite order.
Board reversed(const Board& board) {
    Board edited = board;
    std::reverse(edited.tiles.begin(), edited.tiles.end());
    return edited;
}

// Sets one value of each kind of customization, so a test can tell which of them an import carries
// over: hidden apps and names survive a Launchpad import, icons do not.
Board customized(const Board& board) {
    Board edited = board;
    edited.hidden = {kMaps};
    edited.renames = {{kNotes, QStringLiteral("My Notes")}};
    edited.icons = {{kNotes, QStringLiteral("/pictures/notes.png")}};
    return edited;
}

} // namespace

TEST(AppModelImportsTest, LaunchpadLayoutBecomesTheBoardOnceAndKeepsHiddenAppsAndNames) {
    ImportsFixture f;
    f.writeLaunchpad();
    f.model().setBoard(customized(f.model().board()));
    // Counted after setBoard(), so the difference further down is due to the import alone.
    const int history = f.historySize();

    EXPECT_TRUE(f.model().importLaunchpad());
    const Board& board = f.model().board();
    // The missing app drops out; the installed app the layout lacks comes last.
    EXPECT_EQ(topLevel(board), QStringList({"folder:Work", kMaps, kChess}));
    EXPECT_EQ(board.tiles[0].asFolder()->apps, QStringList({kNotes}));
    EXPECT_EQ(board.hidden, QSet<QString>({kMaps}));
    EXPECT_EQ(board.renames.value(kNotes), QStringLiteral("My Notes"));
    EXPECT_TRUE(board.icons.isEmpty());
    EXPECT_EQ(f.historySize(), history + 1);
    EXPECT_EQ(f.lastReason(), QStringLiteral("Imported Launchpad"));
    // The toast counts the layout as it came, not the board it made.
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Imported 3 apps and 1 folder from Launchpad"));

    // The same layout again: an equal board, nothing saved, the same toast.
    ModelFixture::clearToast();
    EXPECT_FALSE(f.model().importLaunchpad());
    EXPECT_EQ(f.historySize(), history + 1);
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Imported 3 apps and 1 folder from Launchpad"));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(AppModelImportsTest, LaunchpadFailuresAreAlertsAndLeaveTheBoard) {
    ImportsFixture f;
    const Board before = f.model().board();
    // Shown first so the check below proves that a failure hides the launcher before its alert.
    LauncherController::shared().show();
    // This desktop never has the database.
    EXPECT_FALSE(f.model().importLaunchpad());
    EXPECT_FALSE(LauncherController::shared().isShown());
    // Now the database exists but has no root row, so the failure moves from "no layout" to
    // "couldn't read", with the reason in the informative text.
    f.writeLaunchpad(false);
    EXPECT_FALSE(f.model().importLaunchpad());
    ASSERT_EQ(f.dialogs->alerts.size(), 2);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("No Launchpad layout on this computer"));
    EXPECT_EQ(f.dialogs->alerts[1].message, QStringLiteral("Couldn't read the Launchpad layout"));
    EXPECT_EQ(f.dialogs->alerts[1].informative, QStringLiteral("noRoot"));
    EXPECT_EQ(f.model().board(), before);
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());
}

TEST(AppModelImportsTest, BackupFilesOfOtherLaunchers) {
    ImportsFixture f;
    const Board start = f.model().board();
    // Names two of the three installed apps and leaves out Maps, to show where an app unknown to
    // the file ends up.
    const QByteArray layout = "[\"com.example.chess\", \"com.example.notes\"]";
    const QByteArray foreign = "[\"com.other.one\", \"com.other.two\"]";
    struct Case {
        const char* name;
        QByteArray data;
        bool imported;
    };
    // The case that imports has to stay last, because the others compare the board with the one
    // from the start of the test. The first and last cases hold the same bytes, so the extension
    // alone decides between them.
    const Case cases[] = {
        // Read as a LaunchNext store by its extension: not one.
        {"backup.store", layout, false},
        {"nothing.json", "{\"apps\": []}", false},
        // Apps none of which is installed here: the board stays.
        {"foreign.json", foreign, false},
        {"backup.json", layout, true},
    };
    for (const Case& c : cases) {
        f.dialogs->alerts.clear();
        ModelFixture::clearToast();
        // The panel takes its path from this queue, one answer per call; an empty queue acts as a
        // cancelled panel, which the end of the test relies on.
        f.dialogs->answers = {f.writeFile(QString::fromLatin1(c.name), c.data)};
        const bool changed = f.model().importRivalFile();
        EXPECT_EQ(changed, c.imported) << c.name;
        if (c.imported) {
            // The file's order comes first and Maps is added at the end, while the toast counts
            // just the 2 apps the file listed.
            EXPECT_EQ(topLevel(f.model().board()), QStringList({kChess, kNotes, kMaps}));
            EXPECT_EQ(ModelFixture::lastToast(),
                      QStringLiteral("Imported 2 apps and 0 folders from backup.json"));
            EXPECT_EQ(f.lastReason(), QStringLiteral("Imported from backup.json"));
        } else {
            EXPECT_EQ(f.model().board(), start) << c.name;
            EXPECT_EQ(f.alertMessages(), QStringList({"No layout found in that file"})) << c.name;
        }
    }
    EXPECT_EQ(f.dialogs->panelMessages.last(),
              QStringLiteral("Choose a layout backup or export from another launcher"));
    EXPECT_EQ(f.dialogs->openKinds.last(),
              QList<Dialogs::FileKind>({Dialogs::FileKind::json, Dialogs::FileKind::propertyList,
                                        Dialogs::FileKind::any}));
    // Cancelling the panel does nothing.
    f.dialogs->alerts.clear();
    EXPECT_FALSE(f.model().importRivalFile());
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(AppModelImportsTest, DetectedLauncherImportsOrSaysItFoundNoLayout) {
    ImportsFixture f;
    const QString folder = QStringLiteral("Library/Application Support/LaunchOS");
    // An empty folder is enough for the launcher to count as found, so the alert speaks of a
    // missing layout rather than a missing launcher.
    QDir().mkpath(f.home.file(folder));
    EXPECT_FALSE(f.model().importFrom(RivalImport::Source::launchOS));
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("Couldn't import from LaunchOS"));
    EXPECT_TRUE(f.dialogs->alerts[0].informative.startsWith(
        QStringLiteral("velmora found LaunchOS's folder but no layout it could read.")));

    f.writeFile(folder + QStringLiteral("/grid.json"),
                "{\"folders\": [{\"name\": \"Games\", \"apps\": [\"com.example.chess\", "
                "\"com.example.maps\"]}]}");
    EXPECT_TRUE(f.model().importFrom(RivalImport::Source::launchOS));
    // Both apps listed in the file go into the folder, and Notes, which the file doesn't mention,
    // follows at the top level.
    EXPECT_EQ(topLevel(f.model().board()), QStringList({"folder:Games", kNotes}));
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Imported 2 apps and 1 folder from LaunchOS"));
    EXPECT_EQ(f.lastReason(), QStringLiteral("Imported from LaunchOS"));
}

TEST(AppModelImportsTest, AFailedSaveIsNotHiddenByTheImportToast) {
    ImportsFixture f;
    f.writeLaunchpad();
    // The layout history cannot be written: a file stands in its place.
    QDir(VelmoraPaths::layoutHistory()).removeRecursively();
    // A plain file where the history folder belongs makes saving a snapshot fail. The import still
    // returns true, since the board in memory did change, but the toast has to report the failed
    // save instead of the success.
    ASSERT_TRUE(FileIO::writeAtomically(VelmoraPaths::layoutHistory(), "in the way"));
    EXPECT_TRUE(f.model().importLaunchpad());
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save the layout")))
        << ModelFixture::lastToast().toStdString();
}

// ----- Setup files -------------------------------------------------------------------

TEST(AppModelImportsTest, SetupExportImportRoundTripIsByteForByte) {
    ImportsFixture f;
    // Late in the evening west of Greenwich: the name has the UTC date.
    f.clock->set(QDateTime(QDate(2026, 3, 9), QTime(23, 30), QTimeZone(-5 * 3600)));
    ASSERT_TRUE(f.model().updateWorkspace(workspace(QStringLiteral("Writing"), {kNotes})));
    const Board original = f.model().board();
    const QList<Workspace> workspaces = f.model().workspaces();

    const QString first = f.home.file(QStringLiteral("exports/one.velmora"));
    f.dialogs->saveAnswers = {first};
    f.model().exportSetup();
    // 23:30 on 9 March at five hours behind UTC is 04:30 on 10 March in UTC, hence the 10th in the
    // proposed name.
    EXPECT_EQ(f.dialogs->proposedNames.last(), QStringLiteral("velmora setup 2026-03-10.velmora"));
    EXPECT_EQ(f.dialogs->saveKinds.last(), QList<Dialogs::FileKind>({Dialogs::FileKind::setup}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup exported"));

    // Change the grid and the workspaces, then bring the file back.
    f.model().setBoard(reversed(f.model().board()));
    // Saved before the history is counted, so the import itself has to account for exactly one new
    // entry.
    f.model().saveBoard(QStringLiteral("Reversed"));
    ASSERT_TRUE(f.model().updateWorkspace(workspace(QStringLiteral("Only here"), {})));
    const int history = f.historySize();
    EXPECT_TRUE(test::importSetup(f.model(), first));
    EXPECT_EQ(f.model().board(), original);
    EXPECT_EQ(f.model().workspaces(), workspaces);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));
    EXPECT_EQ(f.historySize(), history + 1);
    EXPECT_EQ(f.lastReason(), QStringLiteral("Imported setup"));
    // The replaced workspaces are kept, the new ones are on disk.
    const QStringList kept =
        QDir(VelmoraPaths::workspacesHistory()).entryList(QDir::Files, QDir::Name);
    // One file means that the import alone put a list aside; the two updateWorkspace() calls
    // before it left nothing in this folder.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("Imported setup.json")));
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), workspaces);

    const QString second = f.home.file(QStringLiteral("exports/two.velmora"));
    f.dialogs->saveAnswers = {second};
    f.model().exportSetup();
    // Comparing raw bytes covers what a comparison of boards could miss, such as the order and the
    // formatting in the file.
    EXPECT_EQ(FileIO::read(first), FileIO::read(second));

    // The same file again changes no grid: no history entry.
    EXPECT_FALSE(test::importSetup(f.model(), first));
    EXPECT_EQ(f.historySize(), history + 1);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));
}

// Edits made while a setup is adopted, its files on their writer, go with
// the list and the grid they were made to: the setup's are in use and on
// disk. A setup that is not taken in leaves them, and a name being typed is
// still written.
TEST(AppModelImportsTest, EditsMadeWhileASetupIsAdoptedGiveWayToIt) {
    ImportsFixture f;
    AppModel& m = f.model();
    WorkspaceLibrary& library = m.workspaceLibrary();
    Workspace writing = workspace(QStringLiteral("Writing"), {kNotes});
    ASSERT_TRUE(library.updateWorkspace(writing));
    const Board original = m.board();
    // Starts an adoption and edits before it has ended: a workspace is added, a name is typed and
    // an app is hidden. The result arrives through the callback, which writes to a local captured
    // by reference, so the wait has to see it before this returns. writing is captured by
    // reference too, and its name grows by " more" on each run.
    const auto adoptWhileEditing = [&](const BoardStore::Backup& setup) {
        std::optional<AppModel::Adoption> done;
        m.adoptSetupLater(setup, QStringLiteral("Synced from laptop"),
                          [&](const AppModel::Adoption& adoption) { done = adoption; });
        EXPECT_TRUE(m.adopting());
        EXPECT_TRUE(library.updateWorkspace(workspace(QStringLiteral("Added"), {})));
        writing.name += QStringLiteral(" more");
        library.updateWorkspaceSoon(writing);
        // Held back until the adoption has ended.
        EXPECT_TRUE(library.saveWorkspacesNow());
        EXPECT_TRUE(library.workspacesUnsaved());
        Board edited = m.board();
        edited.hidden = {kChess};
        m.setBoard(edited);
        m.saveBoard(std::nullopt);
        EXPECT_TRUE(waitUntil([&] { return done.has_value(); }));
        EXPECT_FALSE(m.adopting());
        // If the wait ran out, a default Adoption is returned and the checks fail, where value()
        // would throw.
        return done.value_or(AppModel::Adoption{});
    };

    const QList<Workspace> theirs = {workspace(QStringLiteral("Theirs"), {kMaps})};
    const AppModel::Adoption adopted =
        adoptWhileEditing(BoardStore::Backup(reversed(original), theirs));
    EXPECT_EQ(adopted.outcome, AppModel::Adoption::Outcome::adopted) << adopted.why.toStdString();
    // The edit hid Chess, so equality with the plain reversed board proves that the edit is gone,
    // and the load below proves the same for the disk.
    EXPECT_EQ(m.board(), reversed(original));
    EXPECT_EQ(m.store().load(), reversed(original));
    EXPECT_EQ(library.workspaces(), theirs);
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), theirs);
    EXPECT_FALSE(library.workspacesUnsaved());
    // A timer still running here would later write the old list with the typed name over the
    // adopted one.
    EXPECT_FALSE(library.workspaceSaveTimer().isActive());
    // The new list is first written to a staged file beside the real one; after a successful
    // adoption none may be left behind.
    EXPECT_FALSE(QFileInfo::exists(Workspace::stagedPath(VelmoraPaths::workspaces())));

    // Too large to be taken in: the edits stay, the name typed is written.
    const LoweredSetupLimit limit(4096);
    QList<Workspace> many;
    for (int i = 0; i < 100; ++i)
        many.append(workspace(QStringLiteral("Theirs %1").arg(i), {kMaps, kNotes}));
    // The list in use is now the adopted one, so the name has to be typed into a workspace that it
    // contains.
    writing = theirs.first();
    const AppModel::Adoption refused = adoptWhileEditing(BoardStore::Backup(original, many));
    EXPECT_EQ(refused.outcome, AppModel::Adoption::Outcome::tooLarge);
    EXPECT_EQ(m.board().hidden, QSet<QString>{kChess});
    // The adopted "Theirs" and the workspace added during the refused adoption.
    EXPECT_EQ(library.workspaces().size(), 2);
    // The held-back name is due again once the adoption has ended, and the save below writes it
    // without waiting for the timer.
    ASSERT_TRUE(library.workspaceSaveTimer().isActive());
    EXPECT_TRUE(library.saveWorkspacesNow());
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), library.workspaces());
    EXPECT_EQ(library.workspaces().constFirst().name, QStringLiteral("Theirs more"));
}

TEST(AppModelImportsTest, AnOpenedSetupFileAsksFirstAndThePanelDoesNot) {
    ImportsFixture f;
    const QString path = f.home.file(QStringLiteral("mine.velmora"));
    f.dialogs->saveAnswers = {path};
    f.model().exportSetup();
    const Board exported = f.model().board();
    // The grid must differ from the file, or a refused import and an accepted one would leave the
    // same board.
    f.model().setBoard(reversed(exported));
    const Board sorted = f.model().board();
    ASSERT_NE(sorted, exported);

    // Answers are positions in the button list, so 1 is Cancel and 0 is Replace.
    f.dialogs->choiceAnswers = {1}; // Cancel
    EXPECT_FALSE(test::importSetup(f.model(), path, AppModel::SetupOpened::fromOutside));
    ASSERT_EQ(f.dialogs->choices.size(), 1);
    EXPECT_EQ(f.dialogs->choices[0].message,
              QStringLiteral("Replace your grid and workspaces with \u201Cmine.velmora\u201D?"));
    EXPECT_EQ(f.dialogs->choices[0].buttons, QStringList({"Replace", "Cancel"}));
    EXPECT_EQ(f.model().board(), sorted);

    f.dialogs->choiceAnswers = {0};
    EXPECT_TRUE(test::importSetup(f.model(), path, AppModel::SetupOpened::fromOutside));
    EXPECT_EQ(f.model().board(), exported);

    // Puts the differing grid back, because importing an equal one would return false.
    f.model().setBoard(sorted);
    f.dialogs->answers = {path};
    EXPECT_TRUE(test::importSetupPanel(f.model()));
    // Both questions came from the two imports opened from outside; the panel added none, as
    // choosing a file there is consent enough.
    EXPECT_EQ(f.dialogs->choices.size(), 2);
    EXPECT_EQ(f.dialogs->openKinds.last(),
              QList<Dialogs::FileKind>({Dialogs::FileKind::setup, Dialogs::FileKind::json}));
}

TEST(AppModelImportsTest, SetupFailuresAreReportedAndChangeNothing) {
    ImportsFixture f;
    const Board before = f.model().board();
    // Not a setup record (no "version"), and not a file at all.
    const QString plain = f.writeFile(QStringLiteral("plain.json"),
                                      "{\"board\": {\"tiles\": []}, \"workspaces\": []}");
    EXPECT_FALSE(test::importSetup(f.model(), plain));
    // The home path is a folder, so reading it as a file fails and leads to the same alert as the
    // wrong content.
    EXPECT_FALSE(test::importSetup(f.model(), f.home.path()));
    EXPECT_EQ(f.alertMessages(),
              QStringList({"That isn't a velmora setup file", "That isn't a velmora setup file"}));
    EXPECT_EQ(f.model().board(), before);

    // An export into a place that cannot be written.
    f.writeFile(QStringLiteral("blocker"), "a file, not a folder");
    // "blocker" is a regular file, so no folder can be made at that path and the export can't be
    // written.
    f.dialogs->saveAnswers = {f.home.file(QStringLiteral("blocker/setup.velmora"))};
    f.model().exportSetup();
    EXPECT_EQ(f.alertMessages().last(), QStringLiteral("Couldn't export"));
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());

    // Workspaces that cannot be written (a full disk): said instead of the
    // success. The list in use is kept in the history first; with no room
    // for that either, nothing is replaced. Every write cut short was made
    // off the main thread.
    ASSERT_TRUE(f.model().updateWorkspace(workspace(QStringLiteral("Writing"), {kNotes, kMaps})));
    const QString good = f.home.file(QStringLiteral("good.velmora"));
    f.dialogs->saveAnswers = {good};
    f.model().exportSetup();
    // Removes the "Setup exported" toast, so the emptiness check after the import speaks for the
    // import alone.
    ModelFixture::clearToast();
    {
        // Writes are cut off at 64 bytes while this object lives. The list in use holds a
        // workspace with two apps, which doesn't fit, so the copy for the history already fails
        // and the import stops there with an alert.
        FileSizeLimit full(64);
        full.noteWriters();
        test::importSetup(f.model(), good);
        EXPECT_EQ(FileSizeLimit::cutOnMain(), 0);
        EXPECT_GT(FileSizeLimit::cutElsewhere(), 0);
    }
    EXPECT_EQ(f.alertMessages().last(), QStringLiteral("Couldn't import the setup"));
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());
    // Done between the two limited blocks so that its own save succeeds. With no workspace left in
    // use, keeping the old list is no longer the obstacle, and the next import gets as far as
    // writing the new list, which fails with a toast instead of an alert.
    ASSERT_TRUE(f.model().deleteWorkspace(f.model().workspaces().first().id));
    {
        FileSizeLimit full(64);
        full.noteWriters();
        test::importSetup(f.model(), good);
        EXPECT_EQ(FileSizeLimit::cutOnMain(), 0);
        EXPECT_GT(FileSizeLimit::cutElsewhere(), 0);
    }
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces")))
        << ModelFixture::lastToast().toStdString();
}
