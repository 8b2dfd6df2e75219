/*
 * Tests the model's work with the system around it: badges of running apps, installing the command
 * line tool, importing setups, and background saves that fail. A ModelFixture stands in for the
 * desktop, with settable running apps and badge labels, a clock, and a record of the alerts shown.
 * Tests set these up, call the model, let background work finish, and then compare the model's
 * state, the files on disk and the toast or alert. Failures are provoked with real means, such as
 * a file where a folder is needed, special files, or a limit on file size, and the checks then
 * look for unchanged data as well as for the message.
 */
#include "app/AppModel.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "support/FileSizeLimit.h"
#include "support/LoweredSetupLimit.h"
#include "support/ModelFixture.h"
#include "support/RecordingSurfaces.h"
#include "support/SetupImport.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// Lets the background badge reading finish and its result arrive.
void settleBackground() {
    // The order matters: first the workers end and post their results, then the event loop
    // delivers them to this thread. The other way round, a result could still be waiting when the
    // test looks.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

RunningApps::App runningApp(const QString& id, bool regular = true) {
    RunningApps::App app;
    app.bundleID = id;
    app.regular = regular;
    return app;
}

} // namespace

TEST(AppModelServicesTest, BadgesOfRunningRegularApps) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // Four cases in one list: an app with a label, one whose label is empty, one that is not
    // regular, and one without an id. The first two count as running, and only the first gets a
    // badge.
    f.running->apps = {runningApp(QStringLiteral("com.mail")),
                       runningApp(QStringLiteral("com.notes")),
                       runningApp(QStringLiteral("com.agent"), false), runningApp(QString())};
    // com.agent has a label on purpose: its badge must be missing because the app is not regular,
    // not because there was nothing to read.
    f.badges->labels = {{QStringLiteral("com.mail"), QStringLiteral("3")},
                        {QStringLiteral("com.notes"), QString()},
                        {QStringLiteral("com.agent"), QStringLiteral("1")}};

    model.refreshBadges();
    // Checked before settleBackground(): the running set is updated within the call, while the
    // badges come later from a worker.
    EXPECT_EQ(model.running(), QSet<QString>({"com.mail", "com.notes"}));
    settleBackground();
    EXPECT_EQ(model.badges(),
              (QHash<QString, QString>{{QStringLiteral("com.mail"), QStringLiteral("3")}}));

    // No running apps: the badges empty out.
    f.running->apps.clear();
    model.refreshBadges();
    settleBackground();
    EXPECT_TRUE(model.badges().isEmpty());
    EXPECT_TRUE(model.running().isEmpty());
}

TEST(AppModelServicesTest, BadgesOffEmptiesThemAtOnce) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    model.setBadges({{QStringLiteral("com.mail"), QStringLiteral("3")}});
    Prefs prefs = model.prefs();
    prefs.showBadges = false;
    model.setPrefs(prefs);
    f.running->apps = {runningApp(QStringLiteral("com.mail"))};
    // No settleBackground() follows, since with badges off nothing may be left to wait for: the
    // old badge is gone when the call returns. The running set is still kept up to date.
    model.refreshBadges();
    EXPECT_TRUE(model.badges().isEmpty());
    EXPECT_EQ(model.running(), QSet<QString>({"com.mail"}));
}

TEST(AppModelServicesTest, InstallCommandLineTool) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    model.installCLI();
    model.installCLI(); // again: replaced, same permissions, toast again
    const QFileInfo script(AppModel::cliPath());
    EXPECT_EQ(script.absoluteFilePath(), f.home.file(QStringLiteral(".local/bin/velmora")));
    EXPECT_TRUE(script.isExecutable());
    // The word struct is needed here because the function stat() has the same name.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(script.filePath()).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: everyone may read and run the
    // script, and its owner may also write it.
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Installed ~/.local/bin/velmora"));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(AppModelServicesTest, InstallCommandLineToolFailureIsAnAlert) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // A plain file takes the place of the bin folder, so the script can't be written below it.
    ASSERT_TRUE(
        FileIO::writeAtomically(f.home.file(QStringLiteral(".local/bin")), QByteArray("x")));
    // Shown first so that the check after installCLI() means something: the failure has to hide
    // the launcher, not merely find it hidden.
    LauncherController::shared().show();
    model.installCLI();
    EXPECT_FALSE(LauncherController::shared().isShown());
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("Couldn't install the command"));
    EXPECT_EQ(ModelFixture::lastToast(), QString());
}

TEST(AppModelServicesTest, ImportSetupReplacesBoardAndWorkspaces) {
    ModelFixture f;
    Workspace work;
    work.id = QUuid::createUuid();
    work.name = QStringLiteral("Work");
    // The imported workspace's hot key is set, waiting for its workspace.
    const HotkeyAction workKey = HotkeyAction::openWorkspace(work.id);
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    prefs.workspaceShortcuts.insert(uuidText(work.id), Shortcut{18, Shortcut::Control, "1"});
    // Saved before start(), so the model begins with a shortcut for a workspace that doesn't exist
    // yet.
    Prefs::save(prefs, *f.defaults);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.notes"));
    f.install(QStringLiteral("Maps"), QStringLiteral("com.maps"));
    AppModel& model = f.start();
    // The hot key must not be registered before the import; otherwise finding it afterwards would
    // prove nothing.
    ASSERT_FALSE(HotkeyCenter::shared().last().contains(workKey));

    Board board;
    // com.maps is installed and com.elsewhere is not, while the installed com.notes is missing
    // from the setup. The import is reconciled with the installed apps, so com.elsewhere drops out
    // and com.notes is added, which gives com.maps, com.notes.
    board.tiles = {Tile::app(QStringLiteral("com.maps")),
                   Tile::app(QStringLiteral("com.elsewhere"))};
    const QString file = f.home.file(QStringLiteral("mine.velmora"));
    ASSERT_TRUE(FileIO::writeAtomically(
        file, *Json::encodePretty(BoardStore::Backup(board, {work}).toJson())));

    test::importSetup(model, file);
    EXPECT_EQ(model.board().allApps(), QStringList({"com.maps", "com.notes"}));
    EXPECT_EQ(model.workspaces(), QList<Workspace>({work}));
    // Read back from disk, because the import has to save the workspaces as well as put them into
    // the model.
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), QList<Workspace>({work}));
    EXPECT_EQ(model.store().snapshots().front().reason, QStringLiteral("Imported setup"));
    EXPECT_TRUE(HotkeyCenter::shared().last().contains(workKey));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));

    // Not a setup file: an alert, nothing changes.
    const Board current = model.board();
    // Valid JSON with a board but nothing else, so it is refused for what it lacks and not for its
    // syntax.
    ASSERT_TRUE(FileIO::writeAtomically(file, QByteArray(R"({"board":{"tiles":[]}})")));
    test::importSetup(model, file);
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("That isn't a velmora setup file"));
    EXPECT_EQ(model.board(), current);
}

namespace {

// Each call makes new random ids, so lists from two calls differ even with the same prefix and
// count. Keep the returned list if it is to be compared later.
QList<Workspace> workspacesNamed(const QString& prefix, int count) {
    QList<Workspace> list;
    for (int i = 0; i < count; ++i) {
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = QStringLiteral("%1 %2").arg(prefix).arg(i);
        list.append(w);
    }
    return list;
}

Board boardOfApps(int count) {
    Board board;
    for (int i = 0; i < count; ++i)
        board.tiles.push_back(Tile::app(QStringLiteral("org.example.App%1").arg(i)));
    return board;
}

} // namespace

// Everything a setup replaces is kept in its history first; when that
// cannot be written (a full disk), nothing is replaced and the alert says
// so instead of the success.
TEST(AppModelServicesTest, ASetupThatCannotBeKeptReplacesNothing) {
    const struct Row {
        const char* name;
        /// The workspaces there are, and those of the setup.
        int current;
        // Differs from current in both rows, so the number of workspaces alone tells whether the
        // setup was taken in.
        int imported;
        int importedApps;
        AppModel::SetupOpened opened;
        const char* why;
    } rows[] = {
        {"the workspaces cannot be kept", 40, 3, 2, AppModel::SetupOpened::fromOutside,
         "The workspaces you have now could not be kept in their history"},
        {"the grid cannot be saved", 1, 200, 200, AppModel::SetupOpened::here,
         "The grid could not be saved"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture f;
        AppModel& model = f.start();
        const QList<Workspace> current = workspacesNamed(QStringLiteral("Old"), row.current);
        model.setWorkspaces(current);
        ASSERT_TRUE(Workspace::save(current, VelmoraPaths::workspaces()));
        // Together with the save above, this puts both files on disk before the limit applies;
        // their bytes are the baseline for "nothing is replaced".
        model.saveBoard(std::nullopt);
        const Board board = model.board();
        const auto layoutBefore = FileIO::read(VelmoraPaths::layout());
        const auto workspacesBefore = FileIO::read(VelmoraPaths::workspaces());
        ASSERT_TRUE(layoutBefore && workspacesBefore);
        const QString file = f.home.file(QStringLiteral("setup.velmora"));
        ASSERT_TRUE(FileIO::writeAtomically(
            file, *Json::encodePretty(
                      BoardStore::Backup(boardOfApps(row.importedApps),
                                         workspacesNamed(QStringLiteral("New"), row.imported))
                          .toJson())));
        // The limit picks the step that fails. With 40 workspaces it is half their file, so a copy
        // for the history can't be written. With one workspace it is the larger of the two files
        // plus 64 bytes, for example 564 for files of 300 and 500 bytes: the history copy fits,
        // but a grid of 200 apps doesn't.
        const rlim_t room =
            row.current > 1 ? rlim_t(workspacesBefore->size() / 2)
                            : rlim_t(std::max(layoutBefore->size(), workspacesBefore->size()) + 64);
        f.dialogs->choiceAnswers = {0};
        ModelFixture::clearToast();
        {
            test::FileSizeLimit full(room);
            EXPECT_FALSE(test::importSetup(model, file, row.opened));
            // Inside the block, so that saves still waiting are tried while the limit holds; after
            // it they would succeed and hide the failure.
            model.flushSaves();
        }
        EXPECT_EQ(model.board(), board);
        EXPECT_EQ(model.workspaces(), current);
        // Compared byte for byte, so a file that was cut short or written anew with other content
        // is noticed too.
        EXPECT_EQ(FileIO::read(VelmoraPaths::layout()), layoutBefore);
        EXPECT_EQ(FileIO::read(VelmoraPaths::workspaces()), workspacesBefore);
        ASSERT_EQ(f.dialogs->alerts.size(), 1);
        EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("Couldn't import the setup"));
        EXPECT_TRUE(f.dialogs->alerts[0].informative.startsWith(QString::fromUtf8(row.why)))
            << f.dialogs->alerts[0].informative.toStdString();
        EXPECT_NE(ModelFixture::lastToast(), QStringLiteral("Setup imported"));

        // With room again the same file is taken in, and what it replaced
        // is in the history.
        f.dialogs->choiceAnswers = {0};
        test::importSetup(model, file, row.opened);
        EXPECT_EQ(model.workspaces().size(), row.imported);
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));
        // entryList() sorts by name unless told otherwise, so last() is the file with the highest
        // name; it must hold the workspaces that the import replaced.
        const QStringList kept =
            QDir(VelmoraPaths::workspacesHistory()).entryList({QStringLiteral("*.json")});
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(Workspace::load(QDir(VelmoraPaths::workspacesHistory()).filePath(kept.last())),
                  current);
    }
}

TEST(AppModelServicesTest, ImportSetupReadsOnlyARegularFileWithinTheCap) {
    // The path comes from outside: none of these may block the app or read
    // without end; each is refused with the alert and changes nothing.
    ModelFixture f;
    AppModel& model = f.start();
    const Board current = model.board();
    const QString fifo = f.home.file(QStringLiteral("pipe.velmora"));
    // Opening a pipe for reading normally blocks until someone writes to it, which would hang the
    // app.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = f.home.file(QStringLiteral("zero.velmora"));
    // A link to a device that never reaches its end: reading it whole would not finish, and its
    // reported size says nothing about that.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = f.home.file(QStringLiteral("folder.velmora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The limit of setup files is that of the workspaces file (lowered
    // here): a setup the store would not read back is refused on the way in,
    // by its size or by its workspaces' size once written as the store
    // writes them (a setup written without spaces).
    LoweredSetupLimit limit(4096);
    const QString large = f.home.file(QStringLiteral("large.velmora"));
    // One byte over the lowered limit of 4096, so this file is refused by its size before its
    // content matters.
    ASSERT_TRUE(FileIO::writeAtomically(large, QByteArray(4097, ' ')));
    const QString dense = f.home.file(QStringLiteral("dense.velmora"));
    QList<Workspace> many;
    // Adds workspaces until the file the store would write passes 4096 bytes. The same list in
    // compact form must still fit, which the assertion below checks; otherwise this would only
    // repeat the case of the large file.
    while (Workspace::encodeFile(many)->size() <= 4096)
        many.append(workspacesNamed(QStringLiteral("Dense"), 1));
    const QByteArray denseSetup = *Json::encodeCompact(BoardStore::Backup({}, many).toJson());
    ASSERT_LE(denseSetup.size(), 4096);
    ASSERT_TRUE(FileIO::writeAtomically(dense, denseSetup));
    const QString notSetup = QStringLiteral("That isn't a velmora setup file");
    const QString cannotImport = QStringLiteral("Couldn't import the setup");
    const struct Row {
        QString path;
        QString message;
        const char* why;
    } rows[] = {
        {fifo, notSetup, "It isn’t a regular file."},
        {zero, notSetup, "It isn’t a regular file."},
        {folder, notSetup, "It isn’t a regular file."},
        {f.home.file(QStringLiteral("missing.velmora")), notSetup, "The file doesn’t exist."},
        {large, cannotImport,
         "It is larger than 4 KiB, more than velmora can keep. Nothing was changed."},
        {dense, cannotImport,
         "Its workspaces take more than 4 KiB, more than velmora can keep. Nothing was changed."},
    };
    for (const Row& row : rows) {
        // Alerts add up across rows, so they are cleared to let the count of one stand for this
        // row alone.
        f.dialogs->alerts.clear();
        test::importSetup(model, row.path);
        ASSERT_EQ(f.dialogs->alerts.size(), 1) << row.why;
        EXPECT_EQ(f.dialogs->alerts[0].message, row.message);
        EXPECT_EQ(f.dialogs->alerts[0].informative, QString::fromUtf8(row.why));
        EXPECT_EQ(model.board(), current);
        EXPECT_TRUE(model.workspaces().isEmpty());
        // The model started without workspaces and thus without this file; a refused setup must
        // not create it.
        EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::workspaces()));
    }
}

// A full disk is not silent: the usage counts and launch log, the habit log
// and desk snapshots that cannot be written are kept in memory, told once
// per kind through the surfaces, and written by the retry once there is
// room; the files there are never cut short.
TEST(AppModelServicesTest, BackgroundWritesOnAFullDiskAreToldOnceAndWrittenLater) {
    // One row per kind of background write. The members are plain function pointers, so the
    // lambdas can't capture anything and get the fixture and the change number as arguments.
    const struct Row {
        const char* name;
        const char* told;
        QString (*file)();
        /// Makes a change that is written in the background, and waits
        /// until its write has been tried.
        void (*change)(ModelFixture& f, int n);
        /// True when the file holds change `n`.
        bool (*holds)(int n);
    } rows[] = {
        {"usage", "Couldn't save your app usage and launch log: ", &VelmoraPaths::usage,
         [](ModelFixture& f, int n) {
             // Works on a copy that is handed back with setUsage(); saveUsage() writes what the
             // model holds, so the order counts.
             UsageStore usage = f.model().usage();
             usage.record(QStringLiteral("org.example.App%1").arg(n), f.clock->now());
             f.model().setUsage(usage);
             f.model().saveUsage();
         },
         [](int n) {
             return UsageStore::load(VelmoraPaths::usage())
                 .entries.contains(QStringLiteral("org.example.App%1").arg(n));
         }},
        {"habits", "Couldn't save your app habits: ", &VelmoraPaths::habits,
         [](ModelFixture& f, int n) {
             HabitCenter::shared().record(QStringLiteral("org.example.App%1").arg(n),
                                          f.clock->now());
             HabitCenter::shared().flush();
         },
         [](int n) {
             const HabitLog log = HabitLog::load(VelmoraPaths::habits());
             return std::any_of(log.events.cbegin(), log.events.cend(), [n](const auto& e) {
                 return e.app == QStringLiteral("org.example.App%1").arg(n);
             });
         }},
        {"desk", "Couldn't save a desk snapshot: ",
         [] { return DeskRecorder::shared().history().file(Clock::current().now()); },
         [](ModelFixture& f, int n) {
             // The app's name carries the change number, which is how holds() finds the snapshot
             // again.
             f.running->apps = {runningApp(QStringLiteral("org.example.App%1").arg(n))};
             // Moves the clock so that each snapshot gets its own time.
             f.clock->advance(60);
             DeskRecorder::shared().snapshot(DeskSnapshot::Reason::manual);
             DeskRecorder::shared().flush();
             QCoreApplication::processEvents(); // a failure comes back queued
         },
         [](int n) {
             const auto all = DeskRecorder::shared().history().all();
             return std::any_of(all.cbegin(), all.cend(), [n](const DeskSnapshot& s) {
                 return s.apps == QStringList{QStringLiteral("org.example.App%1").arg(n)};
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture f;
        f.makeModel();
        auto surfaces = std::make_shared<RecordingSurfaces>();
        const SurfacesScope scope(surfaces);
        // Change 0 is written with room to spare, so that there is a file whose content the
        // failures could damage.
        row.change(f, 0);
        const auto before = FileIO::read(row.file());
        ASSERT_TRUE(before && row.holds(0));
        {
            // The limit is the file's present size, so a version that also holds a new change no
            // longer fits.
            test::FileSizeLimit full(rlim_t(before->size()));
            row.change(f, 1);
            row.change(f, 2);
        }
        EXPECT_EQ(FileIO::read(row.file()), before) << "the file is kept whole";
        const QStringList told = surfaces->calls.filter(QStringLiteral("tell:"));
        // Two writes failed but one message is expected: repeated failures of the same kind are
        // told once.
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("tell:") + QString::fromUtf8(row.told)))
            << told[0].toStdString();
        ASSERT_TRUE(WriteFailures::shared().retryTimer().isActive());

        // Fires the retry by hand instead of waiting for its interval. The limit ended with the
        // block above, so the writes can succeed now.
        fireTimer(WriteFailures::shared().retryTimer());
        DeskRecorder::shared().flush();
        // Both changes must arrive, not just the latest, since each was kept in memory when its
        // write failed. The file is polled because the write may end on another thread.
        ASSERT_TRUE(waitUntil([&] { return row.holds(1) && row.holds(2); }));
        EXPECT_TRUE(row.holds(0));
        QCoreApplication::processEvents();
        // Once everything is written the retry must stop; the events are processed first so that a
        // queued success is counted.
        EXPECT_FALSE(WriteFailures::shared().retryTimer().isActive());
    }
}
