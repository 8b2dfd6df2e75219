#include "app/AppModel.h"

#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "core/grid/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "support/FileSizeLimit.h"
#include "support/ModelFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// Lets the background badge reading finish and its result arrive.
void settleBackground() {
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
    f.running->apps = {runningApp(QStringLiteral("com.mail")),
                       runningApp(QStringLiteral("com.notes")),
                       runningApp(QStringLiteral("com.agent"), false), runningApp(QString())};
    f.badges->labels = {{QStringLiteral("com.mail"), QStringLiteral("3")},
                        {QStringLiteral("com.notes"), QString()},
                        {QStringLiteral("com.agent"), QStringLiteral("1")}};

    model.refreshBadges();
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
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(script.filePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Installed ~/.local/bin/velmora"));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(AppModelServicesTest, InstallCommandLineToolFailureIsAnAlert) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    ASSERT_TRUE(
        FileIO::writeAtomically(f.home.file(QStringLiteral(".local/bin")), QByteArray("x")));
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
    const QString workKey = QStringLiteral("workspace.") + uuidText(work.id);
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    prefs.workspaceShortcuts.insert(uuidText(work.id), Shortcut{18, Shortcut::Control, "1"});
    Prefs::save(prefs, *f.defaults);
    f.install(QStringLiteral("Notes"), QStringLiteral("com.notes"));
    f.install(QStringLiteral("Maps"), QStringLiteral("com.maps"));
    AppModel& model = f.start();
    ASSERT_FALSE(HotkeyCenter::shared().last().contains(workKey));

    Board board;
    board.tiles = {Tile::app(QStringLiteral("com.maps")),
                   Tile::app(QStringLiteral("com.elsewhere"))};
    const QString file = f.home.file(QStringLiteral("mine.velmora"));
    ASSERT_TRUE(FileIO::writeAtomically(
        file, *Json::encodePretty(BoardStore::Backup(board, {work}).toJson())));

    model.importSetup(file);
    EXPECT_EQ(model.board().allApps(), QStringList({"com.maps", "com.notes"}));
    EXPECT_EQ(model.workspaces(), QList<Workspace>({work}));
    EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), QList<Workspace>({work}));
    EXPECT_EQ(model.store().snapshots().front().reason, QStringLiteral("Imported setup"));
    EXPECT_TRUE(HotkeyCenter::shared().last().contains(workKey));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));

    // Not a setup file: an alert, nothing changes.
    const Board current = model.board();
    ASSERT_TRUE(FileIO::writeAtomically(file, QByteArray(R"({"board":{"tiles":[]}})")));
    model.importSetup(file);
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("That isn't a velmora setup file"));
    EXPECT_EQ(model.board(), current);
}

TEST(AppModelServicesTest, ImportSetupOnAFullDiskKeepsTheSavedFilesAndSaysSo) {
    ModelFixture f;
    AppModel& model = f.start();
    Workspace old;
    old.id = QUuid::createUuid();
    old.name = QStringLiteral("Old");
    ASSERT_TRUE(Workspace::save({old}, VelmoraPaths::workspaces()));
    model.saveBoard(std::nullopt);
    const auto layoutBefore = FileIO::read(VelmoraPaths::layout());
    const auto workspacesBefore = FileIO::read(VelmoraPaths::workspaces());
    ASSERT_TRUE(layoutBefore && workspacesBefore);

    Board board;
    QList<Workspace> imported;
    for (int i = 0; i < 200; ++i) {
        board.tiles.push_back(Tile::app(QStringLiteral("org.example.App%1").arg(i)));
        Workspace w;
        w.id = QUuid::createUuid();
        w.name = QStringLiteral("Imported %1").arg(i);
        imported.append(w);
    }
    const QString file = f.home.file(QStringLiteral("big.velmora"));
    ASSERT_TRUE(FileIO::writeAtomically(
        file, *Json::encodePretty(BoardStore::Backup(board, imported).toJson())));
    {
        test::FileSizeLimit full(
            rlim_t(std::max(layoutBefore->size(), workspacesBefore->size()) + 64));
        model.importSetup(file);
        model.flushSaves();
    }
    EXPECT_EQ(FileIO::read(VelmoraPaths::layout()), layoutBefore);
    EXPECT_EQ(FileIO::read(VelmoraPaths::workspaces()), workspacesBefore);
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save")))
        << ModelFixture::lastToast().toStdString();
}

TEST(AppModelServicesTest, ImportSetupReadsOnlyARegularFileWithinTheCap) {
    // The path comes from outside: none of these may block the app or read
    // without end; each is refused with the alert and changes nothing.
    ModelFixture f;
    AppModel& model = f.start();
    const Board current = model.board();
    const QString fifo = f.home.file(QStringLiteral("pipe.velmora"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = f.home.file(QStringLiteral("zero.velmora"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = f.home.file(QStringLiteral("folder.velmora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString large = f.home.file(QStringLiteral("large.velmora"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(AppModel::kMaxSetupFileBytes + 1));
    }
    const struct Row {
        QString path;
        const char* why;
    } rows[] = {
        {fifo, "It isn’t a regular file."},
        {zero, "It isn’t a regular file."},
        {folder, "It isn’t a regular file."},
        {large, "It is larger than 16 MiB."},
        {f.home.file(QStringLiteral("missing.velmora")), "The file doesn’t exist."},
    };
    for (const Row& row : rows) {
        f.dialogs->alerts.clear();
        model.importSetup(row.path);
        ASSERT_EQ(f.dialogs->alerts.size(), 1) << row.why;
        EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("That isn't a velmora setup file"));
        EXPECT_EQ(f.dialogs->alerts[0].informative, QString::fromUtf8(row.why));
        EXPECT_EQ(model.board(), current);
    }
}
