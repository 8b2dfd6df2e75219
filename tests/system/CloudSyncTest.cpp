// Sync through a shared folder: two "computers" in one process, each with its
// own model, defaults and support folder, sharing the temporary home's
// "~/Sync" folder; timers fired through their seams.

#include "system/CloudSync.h"

#include "app/InstallPing.h"
#include "core/base/Dates.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/grid/VelmoraPaths.h"
#include "platform/ComputerName.h"
#include "support/FakeSecretStore.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using namespace velmora::test;

Board boardOf(const QStringList& apps) {
    Board board;
    for (const QString& app : apps)
        board.tiles.push_back(Tile::app(app));
    return board;
}

/// One computer: its own support folder, defaults, model and sync service.
struct Computer {
    QString support;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<AppModel> model;
    std::shared_ptr<CloudSync> sync = Shared<CloudSync>::fresh();
};

/// Makes `computer` the one the process is, for the scope's length.
class Acting {
public:
    explicit Acting(Computer& c)
        : previous_(VelmoraPaths::supportOverride()), defaults_(c.defaults), model_(c.model),
          sync_(c.sync) {
        VelmoraPaths::setSupportOverride(c.support);
    }
    ~Acting() { VelmoraPaths::setSupportOverride(previous_); }

private:
    std::optional<QString> previous_;
    PlatformScope<UserDefaults> defaults_;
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
        Acting as(c);
        c.model = std::make_shared<AppModel>();
        c.model->setBoard(boardOf(apps));
        c.model->saveBoard(std::nullopt);
        return c;
    }
    /// Waits until the computer's file work is done.
    static void settle(Computer& c) {
        ASSERT_TRUE(velmora::test::waitUntil([&] { return !c.sync->busy(); }));
    }
    QString setupFile() const { return f.home.file(QStringLiteral("Sync/velmora/setup.velmora")); }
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
        EXPECT_TRUE(b.model->importSetup(setupFile(), AppModel::SetupOpened::fromOutside));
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

TEST_F(CloudSyncTest, AFailedPushRecordsNothing) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    // The setup file's place is taken by a folder: the write fails.
    QDir().mkpath(setupFile());
    const QDateTime before = f.clock->now();
    f.clock->advance(30);
    c.sync->push();
    settle(c);
    EXPECT_FALSE(c.sync->lastSync());
    EXPECT_FALSE(c.defaults->values.contains(CloudSync::appliedKey()));

    // A file another computer wrote before that attempt is still applied.
    QDir(setupFile()).removeRecursively();
    writeFile({"chat"}, QStringLiteral("laptop"), before, QStringLiteral("other"));
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"chat"}));
}

TEST_F(CloudSyncTest, APullWhoseWorkspacesCannotBeSavedSaysSoAndIsTriedAgain) {
    Computer& c = computer("c", {"mail"});
    Acting as(c);
    // The support folder's place is taken by a file: nothing can be saved.
    const QString support = VelmoraPaths::support();
    ASSERT_TRUE(QDir().rename(support, support + QStringLiteral(".away")));
    QFile blocker(support);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    writeFile({"chat"}, QStringLiteral("laptop"), f.clock->now(), QStringLiteral("other"));
    c.sync->pull();
    settle(c);
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't save workspaces: ")));
    EXPECT_FALSE(c.sync->lastSync());

    // The same file, once it can be kept, is applied by the next pull.
    ASSERT_TRUE(QFile::remove(support));
    ASSERT_TRUE(QDir().rename(support + QStringLiteral(".away"), support));
    c.sync->pull();
    settle(c);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout synced from laptop"));
    EXPECT_EQ(c.sync->lastSync(), f.clock->now());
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

TEST_F(CloudSyncTest, DamagedHugeAndUnchangedFilesAreNotApplied) {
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
        EXPECT_EQ(CloudSync::look(file, {}).kind, CloudSync::Look::Kind::unreadable) << row.name;
    }
    QFile huge(file);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(CloudSync::kMaxFileBytes + 1));
    huge.close();
    EXPECT_EQ(CloudSync::look(file, {}).kind, CloudSync::Look::Kind::unreadable);
    c.sync->pull();
    settle(c);
    EXPECT_EQ(c.model->board(), boardOf({"mail"}));
    EXPECT_EQ(ModelFixture::lastToast(), QString());

    // A file is read again only when its size or time changed.
    f.clock->advance(30);
    writeFile({"chat"}, QStringLiteral("laptop"), f.clock->now(), QStringLiteral("other"));
    const CloudSync::Look first = CloudSync::look(file, {});
    ASSERT_EQ(first.kind, CloudSync::Look::Kind::found);
    EXPECT_EQ(first.envelope->device, QStringLiteral("laptop"));
    EXPECT_EQ(CloudSync::look(file, first.stamp).kind, CloudSync::Look::Kind::unchanged);
    EXPECT_EQ(CloudSync::look(file + QStringLiteral(".gone"), {}).kind,
              CloudSync::Look::Kind::missing);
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
