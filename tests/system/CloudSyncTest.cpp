// Sync through a shared folder: two "computers" in one process, each with its
// own model, defaults and support folder, sharing the temporary home's
// "~/Sync" folder; timers fired through their seams.

#include "system/CloudSync.h"

#include "app/InstallPing.h"
#include "core/base/Dates.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/WriteFailures.h"
#include "core/host/VelmoraPaths.h"
#include "platform/ComputerName.h"
#include "support/FakeSecretStore.h"
#include "support/FileSizeLimit.h"
#include "support/LoweredSetupLimit.h"
#include "support/ModelFixture.h"
#include "support/SetupImport.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

namespace velmora {
namespace {

using namespace velmora::test;

Board boardOf(const QStringList& apps) {
    Board board;
    for (const QString& app : apps)
        board.tiles.push_back(Tile::app(app));
    return board;
}

/// One computer: its own support folder, defaults, settings, model and sync
/// service.
struct Computer {
    QString support;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<Settings> settings;
    std::shared_ptr<AppModel> model;
    std::shared_ptr<CloudSync> sync;
};

/// Makes `computer` the one the process is, for the scope's length.
class Acting {
public:
    explicit Acting(Computer& c)
        : previous_(VelmoraPaths::supportOverride()), defaults_(c.defaults), settings_(c.settings),
          model_(c.model), sync_(c.sync) {
        VelmoraPaths::setSupportOverride(c.support);
    }
    ~Acting() { VelmoraPaths::setSupportOverride(previous_); }

private:
    std::optional<QString> previous_;
    PlatformScope<UserDefaults> defaults_;
    SettingsScope settings_;
    AppModelScope model_;
    Shared<CloudSync>::Scope sync_;
};

class CloudSyncTest : public ::testing::Test {
protected:
    CloudSyncTest() { QDir().mkpath(f.home.file(QStringLiteral("Sync"))); }

    /// A computer with sync on and a saved board of `apps`.
    Computer& computer(const QString& name, const QStringList& apps) {
        Computer& c = *computers.emplace_back(std::make_unique<Computer>());
        c.support = f.home.file(QStringLiteral("support-") + name);
        Prefs prefs;
        prefs.iCloudSync = true;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *c.defaults);
        {
            // The computer's settings, read from its defaults, and its sync
            // service, which follows them.
            const PlatformScope<UserDefaults> defaults(c.defaults);
            c.settings = Shared<Settings>::fresh();
            const SettingsScope settings(c.settings);
            c.sync = Shared<CloudSync>::fresh();
        }
        Acting as(c);
        c.model = std::make_shared<AppModel>();
        c.model->setBoard(boardOf(apps));
        c.model->saveBoard(std::nullopt);
        return c;
    }
    /// Thirty workspaces of the computer's own, in use and saved.
    static QList<Workspace> savedWorkspaces(Computer& c) {
        QList<Workspace> mine;
        for (int i = 0; i < 30; ++i)
            mine.append(WorkspaceFixture::workspace(QStringLiteral("Mine %1").arg(i), {"mail"},
                                                    Workspace::Others::keep));
        c.model->setWorkspaces(mine);
        EXPECT_TRUE(Workspace::save(mine, VelmoraPaths::workspaces()));
        return mine;
    }
    /// Waits until the computer's file work is done.
    static void settle(Computer& c) {
        ASSERT_TRUE(velmora::test::waitUntil([&] { return !c.sync->busy(); }));
    }
    QString synced() const { return f.home.file(QStringLiteral("Sync")); }
    QString setupFile() const { return f.home.file(QStringLiteral("Sync/velmora/setup.velmora")); }
    /// The texts told to the user of failed writes since the start.
    QStringList told() const {
        QStringList texts;
        for (const auto& arguments : *toldSpy)
            texts << arguments.at(0).toString();
        return texts;
    }
    /// Writes a setup file as another computer would.
    void writeFile(const QStringList& apps, const QString& device, const QDateTime& saved,
                   const std::optional<QString>& installID) {
        CloudSync::Envelope e;
        e.backup = BoardStore::Backup(boardOf(apps), {});
        e.device = device;
        e.saved = saved;
        e.installID = installID;
        ASSERT_TRUE(FileIO::writeAtomically(setupFile(), *BoardStore::encoder(e.toJson())));
    }
    std::optional<CloudSync::Envelope> readFile() const {
        const auto data = FileIO::read(setupFile());
        if (!data)
            return std::nullopt;
        return CloudSync::Envelope::fromJson(*Json::parse(*data));
    }

    ModelFixture f;
    PlatformScope<ComputerName> names{std::make_shared<FixedComputerName>("debian")};
    std::unique_ptr<QSignalSpy> toldSpy =
        std::make_unique<QSignalSpy>(&WriteFailures::shared(), &WriteFailures::told);
    std::vector<std::unique_ptr<Computer>> computers;
};

TEST_F(CloudSyncTest, TwoComputersWithTheSameNameSyncBothWays) {
    Computer& a = computer("a", {"mail", "notes"});
    Computer& b = computer("b", {"chat"});
    const Workspace work = WorkspaceFixture::workspace("Work", {"mail"}, Workspace::Others::keep);
    {
        Acting as(a);
        ASSERT_TRUE(a.model->updateWorkspace(work));
        a.sync->pushTimer().stop(); // the start writes the file anyway
        // No file yet: the start pulls nothing, writes one and keeps pulling.
        a.sync->start();
        settle(a);
        EXPECT_TRUE(a.sync->pullTimer().isActive());
        EXPECT_EQ(a.sync->pullTimer().interval(), 120000);
        EXPECT_EQ(a.sync->lastSync(), f.clock->now());
    }
    const auto written = readFile();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->device, QStringLiteral("debian"));
    EXPECT_EQ(written->saved, f.clock->now());
    EXPECT_EQ(written->backup.version, 1);
    EXPECT_EQ(written->backup.board, boardOf({"mail", "notes"}));
    EXPECT_EQ(written->installID, a.defaults->value(QStringLiteral("installID")).toString());

    f.clock->advance(10);
    {
        Acting as(b);
        b.sync->start();
        settle(b);
        EXPECT_EQ(b.model->board(), boardOf({"mail", "notes"}));
        EXPECT_EQ(b.model->workspaces(), QList<Workspace>{work});
        EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), QList<Workspace>{work});
        EXPECT_EQ(historyReasons(*b.model), QStringList{"Synced from debian"});
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from debian"));
        EXPECT_EQ(b.sync->lastSync(), written->saved);
        // Applying wrote nothing back.
        EXPECT_FALSE(b.sync->pushTimer().isActive());

        // B moves an app: one push, 3 s after the last of a burst of changes.
        f.clock->advance(10);
        b.model->setBoard(boardOf({"notes", "mail"}));
        b.model->saveBoard(QStringLiteral("Moved"));
        b.sync->boardChanged();
        b.sync->boardChanged();
        EXPECT_TRUE(b.sync->pushTimer().isActive());
        EXPECT_EQ(b.sync->pushTimer().interval(), 3000);
        EXPECT_TRUE(b.sync->pushTimer().isSingleShot());
        fireTimer(b.sync->pushTimer());
        settle(b);
    }
    EXPECT_EQ(readFile()->backup.board, boardOf({"notes", "mail"}));
    {
        Acting as(a);
        ModelFixture::clearToast();
        fireTimer(a.sync->pullTimer());
        settle(a);
        EXPECT_EQ(a.model->board(), boardOf({"notes", "mail"}));
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from debian"));
        // The file is not applied twice.
        ModelFixture::clearToast();
        a.model->setBoard(boardOf({"other"}));
        fireTimer(a.sync->pullTimer());
        settle(a);
        EXPECT_EQ(a.model->board(), boardOf({"other"}));
        EXPECT_EQ(ModelFixture::lastToast(), QString());
    }
}

// The setup file in the sync folder, opened in the file manager, is a setup
// file like an exported one: its saved time has a fraction of a second.
TEST_F(CloudSyncTest, TheSyncedFileOpensAsASetup) {
    Computer& a = computer("a", {"mail", "notes"});
    Computer& b = computer("b", {"chat"});
    f.clock->advance(0.375);
    {
        Acting as(a);
        a.sync->push();
        settle(a);
    }
    ASSERT_TRUE(readFile());
    const QJsonValue saved = Json::parse(*FileIO::read(setupFile()))->toObject().value("saved");
    EXPECT_NE(saved.toDouble(), std::floor(saved.toDouble()));
    {
        Acting as(b);
        f.dialogs->choiceAnswers = {0}; // Replace
        EXPECT_TRUE(test::importSetup(*b.model, setupFile(), AppModel::SetupOpened::fromOutside));
        EXPECT_EQ(b.model->board(), boardOf({"mail", "notes"}));
        EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Setup imported"));
    }
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST_F(CloudSyncTest, WhichFilesAreAppliedFromAnotherComputer) {
    const QDateTime t0 = f.clock->now();
    const struct Row {
        const char* name;
        double secondsAfterLast;
        QString device;
        std::optional<QString> installID; // "mine": this installation's
        bool applied;
    } rows[] = {
        {"1 s after", 1.0, "laptop", "other", false},
        {"1.5 s after", 1.5, "laptop", "other", true},
        {"own installation", 60, "laptop", "mine", false},
        {"same name, other installation", 60, "debian", "other", true},
        {"no installation, same name", 60, "debian", std::nullopt, false},
        {"no installation, other name", 60, "laptop", std::nullopt, true},
    };
    for (const Row& row : rows) {
        Computer& c = computer(row.name, {"mail"});
        Acting as(c);
        c.defaults->setValue(CloudSync::appliedKey(), Dates::secondsSince1970(t0));
        const QString mine = InstallPing::installID();
        writeFile({"chat"}, row.device, t0.addMSecs(qint64(row.secondsAfterLast * 1000)),
                  row.installID == QStringLiteral("mine") ? std::optional(mine) : row.installID);
        ModelFixture::clearToast();
        c.sync->pull();
        settle(c);
        EXPECT_EQ(c.model->board() == boardOf({"chat"}), row.applied) << row.name;
        EXPECT_EQ(ModelFixture::lastToast().isEmpty(), !row.applied) << row.name;
    }
}

TEST_F(CloudSyncTest, APullKeepsTheReplacedWorkspacesAndAnEqualBoardMakesNoHistory) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const Workspace mine = WorkspaceFixture::workspace("Mine", {"mail"}, Workspace::Others::keep);
    ASSERT_TRUE(c.model->updateWorkspace(mine));
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(boardOf({"mail"}), {});
    e.device = QStringLiteral("laptop");
    e.saved = f.clock->now();
    ASSERT_TRUE(FileIO::writeAtomically(setupFile(), *BoardStore::encoder(e.toJson())));
    c.sync->pull();
    settle(c);

    EXPECT_TRUE(c.model->workspaces().isEmpty());
    EXPECT_TRUE(historyReasons(*c.model).isEmpty());
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from laptop"));
    const QStringList kept =
        QDir(VelmoraPaths::workspacesHistory()).entryList({QStringLiteral("*.json")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.constFirst().endsWith(QStringLiteral("_Synced from laptop.json")));
    EXPECT_EQ(Workspace::load(QDir(VelmoraPaths::workspacesHistory()).filePath(kept.first())),
              QList<Workspace>{mine});
}

TEST_F(CloudSyncTest, AFailedPushRecordsNothingIsToldAndIsTriedAgain) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    // The setup file's place is taken by a folder: the write fails.
    QDir().mkpath(setupFile());
    const QDateTime before = f.clock->now();
    f.clock->advance(30);
    c.sync->push();
    settle(c);
    c.sync->push();
    settle(c);
    EXPECT_FALSE(c.sync->lastSync());
    EXPECT_FALSE(c.defaults->values.contains(CloudSync::appliedKey()));
    EXPECT_EQ(told(), QStringList{"Couldn't sync: It isn’t a regular file. velmora tries again."});
    QTimer& retry = WriteFailures::shared().retryTimer();
    EXPECT_TRUE(retry.isActive());

    // A file another computer wrote before that attempt is still applied.
    QDir(setupFile()).removeRecursively();
    writeFile({"chat"}, QStringLiteral("laptop"), before, QStringLiteral("other"));
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"chat"}));

    // A full disk: the file already there is kept whole.
    f.clock->advance(30);
    c.sync->push();
    settle(c);
    const auto written = FileIO::read(setupFile());
    ASSERT_TRUE(written);
    const QDateTime firstPush = f.clock->now();
    f.clock->advance(30);
    c.model->setBoard(boardOf({"mail", "chat", "notes", "maps"}));
    {
        test::FileSizeLimit full(rlim_t(written->size()));
        c.sync->push();
        settle(c);
    }
    EXPECT_EQ(FileIO::read(setupFile()), written);
    EXPECT_EQ(c.sync->lastSync(), firstPush);
    ASSERT_EQ(told().size(), 2);
    EXPECT_TRUE(told()[1].startsWith(QStringLiteral("Couldn't sync: "))) << told()[1].toStdString();
    // With room again the retry writes it.
    fireTimer(retry);
    settle(c);
    EXPECT_EQ(readFile()->backup.board, boardOf({"mail", "chat", "notes", "maps"}));
    EXPECT_EQ(c.sync->lastSync(), f.clock->now());
}

// A nearly full disk: the workspaces a pull would replace cannot be kept in
// their history, so nothing is replaced, and a later pull tries again.
TEST_F(CloudSyncTest, APullThatCannotKeepWhatItReplacesReplacesNothing) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const QList<Workspace> mine = savedWorkspaces(c);
    const auto workspacesBefore = FileIO::read(VelmoraPaths::workspaces());
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(
        boardOf({"chat"}),
        {WorkspaceFixture::workspace("Theirs", {"chat"}, Workspace::Others::keep)});
    e.device = QStringLiteral("laptop");
    e.saved = f.clock->now();
    e.installID = QStringLiteral("other");
    ASSERT_TRUE(FileIO::writeAtomically(setupFile(), *BoardStore::encoder(e.toJson())));
    {
        test::FileSizeLimit full(rlim_t(workspacesBefore->size() / 2));
        c.sync->pull();
        settle(c);
    }
    EXPECT_EQ(c.model->board(), boardOf({"mail"}));
    EXPECT_EQ(c.model->workspaces(), mine);
    EXPECT_EQ(FileIO::read(VelmoraPaths::workspaces()), workspacesBefore);
    EXPECT_TRUE(QDir(VelmoraPaths::workspacesHistory()).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(told().size(), 1);
    EXPECT_TRUE(told()[0].startsWith(
        QStringLiteral("Couldn't sync from laptop: The workspaces you have now could not be kept")))
        << told()[0].toStdString();
    EXPECT_EQ(ModelFixture::lastToast(), told()[0]);
    EXPECT_FALSE(c.sync->lastSync());

    // With room again the same file is applied by the next pull.
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"chat"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from laptop"));
    EXPECT_EQ(c.sync->lastSync(), f.clock->now());
    const QStringList kept = QDir(VelmoraPaths::workspacesHistory()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(Workspace::load(QDir(VelmoraPaths::workspacesHistory()).filePath(kept[0])), mine);
    EXPECT_FALSE(WriteFailures::shared().failing(WriteFailures::Kind::sync));
}

// The apply's files are encoded and written on a worker: on a disk that
// fills at the backup, or only at the new workspaces, every write cut short
// was made off the main thread, and what the first case replaces is nothing.
TEST_F(CloudSyncTest, APullWritesItsFilesOffTheMainThread) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const QList<Workspace> mine = savedWorkspaces(c);
    const qint64 mineBytes = FileIO::read(VelmoraPaths::workspaces())->size();
    QList<Workspace> theirs = mine;
    theirs.append(mine);
    for (Workspace& w : theirs)
        w.id = QUuid::createUuid();
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(boardOf({"chat"}), theirs);
    e.device = QStringLiteral("laptop");
    e.installID = QStringLiteral("other");
    const struct {
        rlim_t limit;
        bool replaced;
    } cases[] = {
        {rlim_t(mineBytes / 2), false},
        {rlim_t(mineBytes + 64), true},
    };
    for (const auto& [limit, replaced] : cases) {
        SCOPED_TRACE(limit);
        f.clock->advance(60);
        e.saved = f.clock->now();
        ASSERT_TRUE(FileIO::writeAtomically(setupFile(), *BoardStore::encoder(e.toJson())));
        {
            test::FileSizeLimit full(limit);
            full.noteWriters();
            c.sync->pull();
            settle(c);
            EXPECT_EQ(test::FileSizeLimit::cutOnMain(), 0);
            EXPECT_GT(test::FileSizeLimit::cutElsewhere(), 0);
        }
        // Cut at the backup: nothing replaced. Cut at the new workspaces: in
        // use, unsaved and said so.
        EXPECT_EQ(c.model->workspaces() == theirs, replaced);
        EXPECT_EQ(c.model->board() == boardOf({"chat"}), replaced);
        EXPECT_EQ(Workspace::load(VelmoraPaths::workspaces()), mine);
        EXPECT_FALSE(QFileInfo::exists(Workspace::stagedPath(VelmoraPaths::workspaces())));
        ASSERT_FALSE(told().isEmpty());
        EXPECT_TRUE(told().constLast().startsWith(
            replaced ? QStringLiteral("Couldn't save workspaces: ")
                     : QStringLiteral("Couldn't sync from laptop: The workspaces you have now")))
            << told().constLast().toStdString();
        EXPECT_FALSE(c.sync->lastSync());
        WriteFailures::shared().succeeded(WriteFailures::Kind::sync);
    }
}

// What a pull replaces is on disk, with its backup, before the model shows
// it; the main thread stays free while the files are written.
TEST_F(CloudSyncTest, APullsFilesAreInPlaceWithTheirBackupsBeforeTheModelChanges) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const Workspace mine = WorkspaceFixture::workspace("Mine", {"mail"}, Workspace::Others::keep);
    ASSERT_TRUE(c.model->updateWorkspace(mine));
    const Workspace theirs =
        WorkspaceFixture::workspace("Theirs", {"chat"}, Workspace::Others::keep);
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(boardOf({"chat"}), {theirs});
    e.device = QStringLiteral("laptop");
    e.saved = f.clock->now();
    e.installID = QStringLiteral("other");
    ASSERT_TRUE(FileIO::writeAtomically(setupFile(), *BoardStore::encoder(e.toJson())));
    QStringList seen;
    const auto look = [&](const char* what) {
        const QStringList kept = QDir(VelmoraPaths::workspacesHistory()).entryList(QDir::Files);
        seen << QStringLiteral("%1: backup %2, workspaces %3, layout %4, history %5")
                    .arg(QLatin1String(what))
                    .arg(kept.size() == 1 &&
                         Workspace::load(
                             QDir(VelmoraPaths::workspacesHistory()).filePath(kept.constFirst())) ==
                             QList{mine})
                    .arg(Workspace::load(VelmoraPaths::workspaces()) == QList{theirs})
                    .arg(c.model->store().load() == boardOf({"chat"}))
                    .arg(historyReasons(*c.model) == QStringList{"Synced from laptop"});
    };
    QObject::connect(&c.model->grid(), &Grid::boardChanged, [&] { look("board"); });
    QObject::connect(c.model.get(), &AppModel::workspacesChanged, [&] { look("workspaces"); });
    c.sync->pull();
    // Neither swapped nor written while the pull only started.
    EXPECT_TRUE(seen.isEmpty());
    settle(c);
    EXPECT_EQ(seen, (QStringList{
                        "board: backup 1, workspaces 1, layout 1, history 1",
                        "workspaces: backup 1, workspaces 1, layout 1, history 1",
                    }));
    EXPECT_EQ(c.model->workspaces(), QList{theirs});
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from laptop"));
}

TEST_F(CloudSyncTest, TurnedOffItStopsPullingAndPushing) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    c.sync->start();
    settle(c);
    c.sync->boardChanged();
    ASSERT_TRUE(c.sync->pullTimer().isActive());

    Prefs prefs = c.model->prefs();
    prefs.iCloudSync = false;
    c.model->setPrefs(prefs);
    EXPECT_FALSE(c.sync->pullTimer().isActive());
    EXPECT_FALSE(c.sync->pushTimer().isActive());
    c.sync->boardChanged();
    EXPECT_FALSE(c.sync->pushTimer().isActive());
    f.clock->advance(30);
    writeFile({"chat"}, QStringLiteral("laptop"), f.clock->now(), QStringLiteral("other"));
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"mail"}));

    // Turned off while a pull reads the file: nothing is applied, and the
    // file is read again when sync is turned back on.
    prefs.iCloudSync = true;
    c.model->setPersist(false);
    c.model->setPrefs(prefs);
    c.model->setPersist(true);
    c.sync->pull();
    prefs.iCloudSync = false;
    c.model->setPrefs(prefs);
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"mail"}));
    prefs.iCloudSync = true;
    c.model->setPrefs(prefs);
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"chat"}));
}

TEST_F(CloudSyncTest, DamagedAndUnchangedFilesAreNotApplied) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const QString file = setupFile();
    QDir().mkpath(QFileInfo(file).path());
    const struct Row {
        const char* name;
        QByteArray content;
    } rows[] = {
        {"not JSON", "{\"backup\": "},
        {"no device", R"({"backup":{"board":{"tiles":[]},"version":1,"workspaces":[]},"saved":1})"},
        {"not an object", "[1,2]"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(FileIO::writeAtomically(file, row.content));
        EXPECT_EQ(CloudSync::look(synced(), {}).kind, CloudSync::Look::Kind::unreadable)
            << row.name;
    }
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"mail"}));
    EXPECT_EQ(ModelFixture::lastToast(), QString());
    EXPECT_TRUE(told().isEmpty()) << "a damaged file is left for the next push to replace";

    // A file is read again only when its size or time changed.
    f.clock->advance(30);
    writeFile({"chat"}, QStringLiteral("laptop"), f.clock->now(), QStringLiteral("other"));
    const CloudSync::Look first = CloudSync::look(synced(), {});
    ASSERT_EQ(first.kind, CloudSync::Look::Kind::found);
    EXPECT_EQ(first.envelope->device, QStringLiteral("laptop"));
    EXPECT_EQ(CloudSync::look(synced(), first.stamp).kind, CloudSync::Look::Kind::unchanged);
    EXPECT_EQ(CloudSync::look(synced() + QStringLiteral("/elsewhere"), {}).kind,
              CloudSync::Look::Kind::missing);
}

// The setup is refused on its way in when the workspaces store could not
// read it back: by the file's size, and by the size its workspaces take
// once written as the store writes them (a file written without spaces).
TEST_F(CloudSyncTest, ASetupLargerThanTheStoreKeepsIsRefusedAndTold) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    const Workspace mine = WorkspaceFixture::workspace("Mine", {"mail"}, Workspace::Others::keep);
    ASSERT_TRUE(c.model->updateWorkspace(mine));
    const auto workspacesBefore = FileIO::read(VelmoraPaths::workspaces());
    LoweredSetupLimit limit(4096);
    QList<Workspace> many;
    for (int i = 0; many.isEmpty() || Workspace::encodeFile(many)->size() <= 4096; ++i)
        many.append(WorkspaceFixture::workspace(QStringLiteral("W%1").arg(i), {"chat"},
                                                Workspace::Others::keep));
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(boardOf({"chat"}), many);
    e.device = QStringLiteral("laptop");
    e.saved = f.clock->now();
    e.installID = QStringLiteral("other");
    const QByteArray pretty = *BoardStore::encoder(e.toJson());
    const QByteArray compact = *Json::encodeCompact(e.toJson());
    ASSERT_GT(pretty.size(), 4096);
    ASSERT_LE(compact.size(), 4096) << "the fixture needs fewer workspaces";
    const struct Row {
        const char* name;
        QByteArray content;
        CloudSync::Look::Kind kind;
        QString told;
    } rows[] = {
        {"larger than the limit", pretty, CloudSync::Look::Kind::tooLarge,
         QStringLiteral("Couldn't sync: “%1” is larger than 4 KiB, more than velmora can keep. It "
                        "is left as it is.")
             .arg(setupFile())},
        {"workspaces larger than the limit", compact, CloudSync::Look::Kind::found,
         QStringLiteral("Couldn't sync from laptop: Its workspaces take more than 4 KiB, more than "
                        "velmora can keep. Nothing was changed.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFailures::shared().succeeded(WriteFailures::Kind::sync);
        toldSpy->clear();
        ASSERT_TRUE(FileIO::writeAtomically(setupFile(), row.content));
        EXPECT_EQ(CloudSync::look(synced(), {}).kind, row.kind);
        c.sync->pull();
        settle(c);
        EXPECT_EQ(c.model->board(), boardOf({"mail"}));
        EXPECT_EQ(c.model->workspaces(), QList<Workspace>{mine});
        EXPECT_EQ(FileIO::read(VelmoraPaths::workspaces()), workspacesBefore);
        EXPECT_EQ(told(), QStringList{row.told});
        // Not read again until it changes, and not told again.
        c.sync->pull();
        settle(c);
        EXPECT_EQ(told().size(), 1);
    }
}

// A sync client carries symbolic links: one in the sync folder (at the
// file, or the "velmora" folder itself) is never read or written through,
// and nothing is made where it points. It is told once and left alone;
// once it is gone, the changes kept back are pushed.
TEST_F(CloudSyncTest, ALinkInTheSyncFolderIsLeftAloneAndToldOnce) {
    const struct Row {
        const char* name;
        /// The link's place in the sync folder and where it points.
        const char* at;
        const char* target;
    } rows[] = {
        {"the file links to a document", "Sync/velmora/setup.velmora",
         "../../Documents/thesis.txt"},
        {"the file is a dangling link", "Sync/velmora/setup.velmora", "../../Documents/new.txt"},
        {"the folder links elsewhere", "Sync/velmora", "../Documents"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Computer& c = computer(row.name, {"mail"});
        Acting as(c);
        WriteFailures::shared().succeeded(WriteFailures::Kind::sync);
        toldSpy->clear();
        QDir(f.home.file(QStringLiteral("Sync"))).removeRecursively();
        QDir(f.home.file(QStringLiteral("Documents"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(f.home.file(QStringLiteral("Sync/velmora"))));
        ASSERT_TRUE(QDir().mkpath(f.home.file(QStringLiteral("Documents"))));
        const QString thesis = f.home.file(QStringLiteral("Documents/thesis.txt"));
        ASSERT_TRUE(FileIO::writeAtomically(thesis, "my thesis"));
        const QString link = f.home.file(QString::fromLatin1(row.at));
        QDir(link).removeRecursively();
        ASSERT_EQ(::symlink(row.target, QFile::encodeName(link).constData()), 0);

        c.sync->start();
        settle(c);
        c.model->setBoard(boardOf({"mail", "notes"}));
        c.model->saveBoard(QStringLiteral("Moved"));
        fireTimer(c.sync->pushTimer());
        settle(c);
        EXPECT_EQ(FileIO::read(thesis), QByteArray("my thesis"));
        EXPECT_EQ(QDir(f.home.file(QStringLiteral("Documents"))).entryList(QDir::Files),
                  QStringList{"thesis.txt"});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(c.sync->lastSync());
        EXPECT_EQ(told(), QStringList{QStringLiteral("Couldn't sync: “%1” is a symbolic link, "
                                                     "which velmora leaves alone. Sync goes on "
                                                     "once the link is gone.")
                                          .arg(link)});

        // Gone: the retry writes the file in its place.
        ASSERT_TRUE(QFile::remove(link));
        fireTimer(WriteFailures::shared().retryTimer());
        settle(c);
        EXPECT_FALSE(QFileInfo(setupFile()).isSymLink());
        ASSERT_TRUE(readFile());
        EXPECT_EQ(readFile()->backup.board, boardOf({"mail", "notes"}));
        EXPECT_EQ(FileIO::read(thesis), QByteArray("my thesis"));
        EXPECT_FALSE(WriteFailures::shared().failing(WriteFailures::Kind::sync));
        EXPECT_EQ(told().size(), 1);
        c.sync->stop();
    }
}

// A setup written by a newer velmora may hold fields this one does not
// know: it is applied as far as it is understood, but never overwritten, so
// the other computers keep everything it holds.
TEST_F(CloudSyncTest, ANewerVersionsFileIsAppliedButNeverOverwritten) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    CloudSync::Envelope e;
    e.backup = BoardStore::Backup(boardOf({"chat"}), {});
    e.device = QStringLiteral("laptop");
    e.saved = f.clock->now();
    e.installID = QStringLiteral("other");
    QJsonObject envelope = e.toJson().toObject();
    QJsonObject backup = envelope.value("backup").toObject();
    backup.insert("version", 99);
    backup.insert("layers", QJsonArray{QStringLiteral("a future field")});
    envelope.insert("backup", backup);
    envelope.insert("devices", QJsonObject{{"laptop", 3}});
    const QByteArray newer = *BoardStore::encoder(envelope);
    ASSERT_TRUE(FileIO::writeAtomically(setupFile(), newer));
    EXPECT_EQ(CloudSync::laterVersion(newer), 99);
    EXPECT_FALSE(CloudSync::laterVersion(*BoardStore::encoder(e.toJson())));

    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"chat"}));
    EXPECT_EQ(c.sync->lastSync(), e.saved);

    f.clock->advance(30);
    c.model->setBoard(boardOf({"chat", "mail"}));
    c.model->saveBoard(QStringLiteral("Moved"));
    fireTimer(c.sync->pushTimer());
    settle(c);
    EXPECT_EQ(FileIO::read(setupFile()), newer);
    EXPECT_EQ(c.sync->lastSync(), e.saved);
    EXPECT_EQ(told(), QStringList{QStringLiteral("“%1” comes from a newer velmora (setup version "
                                                 "99). velmora does not overwrite it, so changes "
                                                 "made here are not synced until velmora is "
                                                 "updated on this computer.")
                                      .arg(setupFile())});
    EXPECT_FALSE(WriteFailures::shared().retryTimer().isActive());
}

TEST_F(CloudSyncTest, TheSyncFolderIsTheFirstThatExists) {
    const QString home = f.home.path();
    const QString config = f.home.file(QStringLiteral(".config/Nextcloud/nextcloud.cfg"));
    QDir().mkpath(QFileInfo(config).path());
    const QString cloud = home + QStringLiteral("/Nextcloud Work");
    QDir().mkpath(cloud);
    QFile cfg(config);
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[General]\nclientVersion=3.7\n\n[Accounts]\n"
              "1\\Folders\\1\\localPath=/elsewhere/\n"
              "0\\Folders\\2\\localPath=/second/\n"
              "0\\Folders\\1\\localPath=" +
              cloud.toUtf8() + "/\n0\\url=https://cloud.example\nversion=2\n");
    cfg.close();
    EXPECT_EQ(CloudSync::nextcloudFolder(config), cloud);
    EXPECT_FALSE(CloudSync::nextcloudFolder(config + QStringLiteral(".missing")));

    // Cloud drive, then Nextcloud, then Syncthing's ~/Sync, then none.
    const QString drive = home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
    QDir().mkpath(drive);
    EXPECT_EQ(CloudSync::folder(), drive + QStringLiteral("/velmora"));
    QDir(home + QStringLiteral("/Library")).removeRecursively();
    EXPECT_EQ(CloudSync::folder(), cloud + QStringLiteral("/velmora"));
    QFile::remove(config);
    EXPECT_EQ(CloudSync::folder(), home + QStringLiteral("/Sync/velmora"));
    QDir(home + QStringLiteral("/Sync")).removeRecursively();
    EXPECT_FALSE(CloudSync::available());

    // Started without a folder, sync stops its timer again.
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    c.sync->start();
    settle(c);
    EXPECT_FALSE(c.sync->pullTimer().isActive());
}

} // namespace
} // namespace velmora
