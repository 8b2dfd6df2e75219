// Quits through the app's own quit path (a quit signal, the saves, the
// workers told to stop, the deadline) while slow work is in flight. Each
// quit runs in a child process, as a quit may end its process at the
// deadline; the child works in a support folder the test made, and the test
// reads what the quit left there and the quit's steps it printed.

#include "app/QuitOnSignals.h"
#include "core/base/FileIO.h"
#include "core/base/UnsavedWork.h"
#include "core/host/VelmoraPaths.h"
#include "platform/ComputerName.h"
#include "platform/local/LocalHttp.h"
#include "platform/local/LocalLanguageModel.h"
#include "platform/local/LocalUserDefaults.h"
#include "shell/AppQuit.h"
#include "shell/AppSurfaces.h"
#include "shell/WindowManager.h"
#include "smart/HabitCenter.h"
#include "support/FakeSpeech.h"
#include "support/FileSizeLimit.h"
#include "support/ModelFixture.h"
#include "support/QuitLog.h"
#include "support/ScriptedServer.h"
#include "support/Wait.h"
#include "support/WorkspaceFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

namespace velmora {
namespace {

using namespace velmora::test;

/// Names the folder the parent test made to the child run of the test.
constexpr char kFolderVariable[] = "VELMORA_TEST_QUIT_FOLDER";
constexpr char kLetGo[] = "velmora-test: held work let go";

/// Work held on a worker for the rest of the process: `pass` returns only
/// after the longest wait of a test, and then says so, which a quit that
/// ends in time never lets happen.
class Gate {
public:
    void pass() const {
        std::unique_lock lock(lock_);
        entered_ = true;
        (void)wake_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [] { return false; });
        std::fprintf(stderr, "%s\n", kLetGo);
    }
    bool entered() const {
        const std::lock_guard lock(lock_);
        return entered_;
    }

private:
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    mutable bool entered_ = false;
};

/// A computer whose name is looked up on the sync's worker, and held there.
class HeldComputerName : public ComputerName {
public:
    Gate gate;
    QString name() const override {
        gate.pass();
        return QStringLiteral("debian");
    }
};

/// A computer whose name is looked up on the sync's worker, which waits
/// there until the test lets it go on.
class GatedComputerName : public ComputerName {
public:
    QString name() const override {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [this] { return open_; });
        return QStringLiteral("debian");
    }
    void open() {
        {
            const std::lock_guard lock(lock_);
            open_ = true;
        }
        wake_.notify_all();
    }

private:
    mutable std::mutex lock_;
    mutable std::condition_variable wake_;
    bool open_ = false;
};

/// A microphone whose sound server is reached on a worker, and held there.
class HeldAudioInput : public FakeAudioInput {
public:
    Gate gate;
    bool reachable() override {
        gate.pass();
        return true;
    }
};

/// The steps of a quit as the child printed them, in order, or what is
/// wrong with them.
::testing::AssertionResult quitInOrder(const std::string& output) {
    const char* const steps[] = {"velmora: quit: signal 15", "velmora: quit: saved"};
    size_t at = 0;
    for (const char* step : steps) {
        const size_t found = output.find(step, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << step << "\" in order in:\n"
                                                 << output;
        at = found;
    }
    // Saves that ran to the deadline let it end the process as soon as they
    // are done, before the workers are told anything; otherwise the workers
    // are told to stop.
    const size_t told = output.find("velmora: quit: workers told to stop", at);
    if (told != std::string::npos)
        at = told;
    else if (!savesRanToTheDeadline(output))
        return ::testing::AssertionFailure() << "the workers were not told to stop in:\n" << output;
    // The workers are waited for until the deadline and no longer: either
    // they ended, or the process ended with them still running.
    const bool ended =
        output.find("velmora: quit: work ended before the deadline", at) != std::string::npos;
    const bool cut =
        output.find("velmora: quit: work still running at the deadline", at) != std::string::npos ||
        output.find("velmora: quit: the deadline ends the process", at) != std::string::npos;
    if (!ended && !cut)
        return ::testing::AssertionFailure() << "the quit did not end its work:\n" << output;
    if (output.find(kLetGo) != std::string::npos)
        return ::testing::AssertionFailure() << "the quit waited for held work:\n" << output;
    return ::testing::AssertionSuccess();
}

/// One quit with slow work in flight. The test makes a folder and runs
/// itself again in a child process, which sets the scene in a fixture of its
/// own with that folder as the support folder, launches two apps (the first
/// saved, the second not yet), starts the work, quits and never returns.
class QuitUnderWorkTest : public ::testing::Test {
protected:
    QuitUnderWorkTest() {
        // The child run of the test finds the variable set by its parent.
        if (!child()) {
            made_ = std::make_unique<QTemporaryDir>();
            folder_ = made_->path();
            QDir().mkpath(support());
            QDir().mkpath(before());
        } else {
            folder_ = qEnvironmentVariable(kFolderVariable);
        }
    }

    static bool child() { return !qEnvironmentVariableIsEmpty(kFolderVariable); }
    QString support() const { return folder_ + QStringLiteral("/support"); }
    QString before() const { return folder_ + QStringLiteral("/before"); }
    QString file(const QString& name) const { return QDir(support()).filePath(name); }

    struct Scene {
        Prefs prefs;
        /// Runs before the model starts.
        std::function<void(ModelFixture&)> prepare;
        /// Starts the slow work once the model runs; gives the condition
        /// that holds once it is in flight.
        std::function<std::function<bool()>(ModelFixture&)> work;
        /// Runs last before the quit signal.
        std::function<void()> lastly;
        /// When set, holds the main thread from the signal on, as start-up
        /// work on a loaded machine does; the watch for a signal not taken
        /// up runs.
        std::function<void()> held;
        /// The main thread is busy until the quit's deadline has passed
        /// when the signal comes, and takes it up only then.
        bool takenUpLate = false;
    };

    /// The child's part: never returns.
    [[noreturn]] void quitDuring(Scene scene) {
        // The quit's steps are printed only when asked for.
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.quit.info=true"));
        ModelFixture f;
        VelmoraPaths::setSupportOverride(support());
        scene.prefs.hasSeenWelcome = true;
        Prefs::save(scene.prefs, *f.defaults);
        if (scene.prepare)
            scene.prepare(f);
        f.start();
        // A launch saved, and one that only the quit saves.
        f.running->launch(QStringLiteral("com.example.mail"));
        f.model().saveUsage();
        for (const QString& name : QDir(support()).entryList(QDir::Files))
            QFile::copy(file(name), QDir(before()).filePath(name));
        f.running->launch(QStringLiteral("com.example.notes"));

        const std::function<bool()> inFlight = scene.work ? scene.work(f) : [] { return true; };
        if (!waitUntil(inFlight)) {
            std::fputs("velmora-test: the work never got under way\n", stderr);
            std::_Exit(90);
        }
        // The path a quit signal takes in the app, set up before anything
        // else follows the application's end, as the app does.
        AppQuit quit;
        QuitOnSignals onSignals;
        QObject::connect(
            &onSignals, &QuitOnSignals::requested, qApp,
            [&quit](int number) { quit.signalled(number); }, Qt::QueuedConnection);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&quit] { quit.save(); });
        if (scene.lastly)
            scene.lastly();
        if (scene.held)
            onSignals.watchTakeUp();
        QTimer::singleShot(0, [&scene] {
            ::raise(SIGTERM);
            if (scene.held)
                scene.held();
            while (scene.takenUpLate && QuitOnSignals::sinceFirstSignalMs() <= AppQuit::kQuitMs)
                QThread::msleep(10);
        });
        const int status = QApplication::exec();
        quit.endWork(status);
        quit.end();
    }

    /// Runs `scene` in a child run of this test and checks that its quit
    /// took every step in order and ended with success; gives the child's
    /// output.
    QByteArray expectQuit(const Scene& scene) {
        const QByteArray output = expectEnd(scene);
        EXPECT_TRUE(quitInOrder(output.toStdString()));
        return output;
    }

    /// Runs `scene` in a child run of this test and checks that the process
    /// ended with success; gives the child's output.
    QByteArray expectEnd(const Scene& scene) {
        if (child())
            quitDuring(scene);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFolderVariable), folder_);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2")
                       .arg(QString::fromLatin1(test->test_suite_name()),
                            QString::fromLatin1(test->name()))});
        // Twice the longest wait: held work lets go after one.
        EXPECT_TRUE(run.waitForFinished(2 * kWaitMs));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        return output;
    }

    /// The usage counts and the launch log hold both launches.
    void expectSaved() const {
        for (const char* name : {"usage.json", "launches.json"}) {
            const auto data = FileIO::read(file(QString::fromLatin1(name)));
            ASSERT_TRUE(data) << name;
            EXPECT_TRUE(data->contains("com.example.notes")) << name;
        }
    }

    /// Every file of the support folder is as it was before the second
    /// launch, and nothing was added (no half-written file left over).
    void expectUnchanged() const {
        const QStringList names = QDir(before()).entryList(QDir::Files);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(QDir(support()).entryList(QDir::Files | QDir::Hidden), names);
        for (const QString& name : names)
            EXPECT_EQ(FileIO::read(file(name)), FileIO::read(QDir(before()).filePath(name)))
                << name.toStdString();
    }

    /// The pull at the start, of a setup file of about `bytes` from another
    /// computer, held on the sync's worker once the file is read.
    static Scene pullScene(qint64 bytes) {
        auto name = std::make_shared<HeldComputerName>();
        Scene scene = setupScene(bytes, name);
        scene.work = [name](ModelFixture&) -> std::function<bool()> {
            return [name] { return name->gate.entered(); };
        };
        return scene;
    }

    /// Sync on, with a setup file of about `bytes` from another computer
    /// (workspaces named "Focus", a grid of one app) in the sync folder.
    static Scene setupScene(qint64 bytes, std::shared_ptr<ComputerName> name) {
        Scene scene;
        scene.prefs.iCloudSync = true;
        scene.prepare = [bytes, name](ModelFixture& f) {
            QList<Workspace> workspaces;
            const Workspace one = WorkspaceFixture::workspace(QStringLiteral("Focus"),
                                                              {QStringLiteral("com.example.mail")});
            const qint64 each = BoardStore::encoder(Workspace::toJson({one}))->size();
            for (qint64 size = 0; size < bytes; size += each) {
                Workspace copy = one;
                copy.id = QUuid::createUuid();
                workspaces.append(copy);
            }
            CloudSync::Envelope envelope;
            Board board;
            board.tiles.push_back(Tile::app(QStringLiteral("com.example.mail")));
            envelope.backup = BoardStore::Backup(board, workspaces);
            envelope.device = QStringLiteral("other computer");
            envelope.saved = Clock::current().now().addSecs(60);
            envelope.installID = QStringLiteral("another installation");
            const QString path = f.home.file(QStringLiteral("Sync/velmora/setup.velmora"));
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(FileIO::writeAtomically(path, *BoardStore::encoder(envelope.toJson())));
            // The pull reads the file, then looks up the computer's name.
            Platform::install<ComputerName>(name);
        };
        return scene;
    }

    std::unique_ptr<QTemporaryDir> made_;
    QString folder_;
};

TEST_F(QuitUnderWorkTest, APullOfALargeSetupInFlight) {
    // Larger than the store takes in: refused on its size, unread.
    expectQuit(pullScene(14LL * 1000 * 1000));
    expectSaved();
}

TEST_F(QuitUnderWorkTest, APullOfASetupAsLargeAsTheStoreTakesInFlight) {
    // Read whole, and never applied: the quit cuts it off.
    expectQuit(pullScene(Workspace::maxFileBytes() - 512 * 1024));
    expectSaved();
}

// The quit comes while a pulled setup is being adopted, its files on their
// writer: the support folder holds the workspaces and the grid from before,
// or the setup's with the replaced workspaces in their history, never a mix.
TEST_F(QuitUnderWorkTest, AnAdoptionOfAPulledSetupInFlight) {
    // The pull goes on once the files from before are noted.
    auto name = std::make_shared<GatedComputerName>();
    Scene scene = setupScene(2 * 1000 * 1000, name);
    const auto prepare = scene.prepare;
    scene.prepare = [this, prepare](ModelFixture& f) {
        QList<Workspace> mine;
        for (int i = 0; i < 50; ++i)
            mine.append(WorkspaceFixture::workspace(QStringLiteral("Mine %1").arg(i),
                                                    {QStringLiteral("com.example.notes")}));
        ASSERT_TRUE(Workspace::save(mine, file(QStringLiteral("workspaces.json"))));
        prepare(f);
    };
    scene.work = [name](ModelFixture&) -> std::function<bool()> {
        name->open();
        // An adoption over before the loop looked lets the quit come after it.
        return [] {
            return AppModel::shared().adopting() || CloudSync::shared().lastSync().has_value();
        };
    };
    expectQuit(scene);
    expectSaved();

    const QList<Workspace> before =
        Workspace::load(QDir(this->before()).filePath(QStringLiteral("workspaces.json")));
    ASSERT_EQ(before.size(), 50);
    const QList<Workspace> now = Workspace::load(file(QStringLiteral("workspaces.json")));
    const auto layout = BoardStore(file(QStringLiteral("layout.json")), QString(), 1).load();
    ASSERT_TRUE(layout);
    const QDir history(file(QStringLiteral("WorkspacesHistory")));
    const QStringList kept = history.entryList(QDir::Files);
    if (now == before) {
        // The grid from before too: the setup's is a grid of one app.
        EXPECT_NE(layout->allApps(), QStringList{"com.example.mail"});
    } else {
        ASSERT_FALSE(now.isEmpty());
        EXPECT_EQ(now.constFirst().name, QStringLiteral("Focus"));
        EXPECT_TRUE(layout->allApps().contains(QStringLiteral("com.example.mail")));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(Workspace::load(history.filePath(kept.constFirst())), before);
    }
}

// Ask's look at a model server that answers one byte at a time.
TEST_F(QuitUnderWorkTest, AModelProbeThatTricklesInFlight) {
    Scene scene;
    scene.work = [](ModelFixture&) -> std::function<bool()> {
        struct Trickling {
            ScriptedServer server;
            QList<ScriptedServer::Request> answering;
            QTimer trickle;
            std::shared_ptr<LocalLanguageModel> model =
                std::make_shared<LocalLanguageModel>(std::make_shared<LocalHttp>());
        };
        // Lives as long as the process.
        auto* slow = new Trickling;
        slow->server.on("/v1/models", [slow](ScriptedServer::Request& request) {
            ScriptedServer::openStream(request, 200, "application/json");
            ScriptedServer::write(request, "{");
            slow->answering.append(request);
        });
        QObject::connect(&slow->trickle, &QTimer::timeout, [slow] {
            for (const ScriptedServer::Request& request : std::as_const(slow->answering))
                ScriptedServer::write(request, " ");
        });
        slow->trickle.start(20);
        Platform::install<LanguageModel>(slow->model);
        Prefs prefs = AppModel::shared().prefs();
        prefs.askUseModel = true;
        prefs.askModelURL = slow->server.base().toString() + QStringLiteral("/v1");
        AppModel::shared().setPrefs(prefs);
        AskEngine::shared().submit(QStringLiteral("a video call with the team"));
        return [slow] { return !slow->answering.isEmpty(); };
    };
    expectQuit(scene);
    expectSaved();
}

// The saves fail as on a full disk: the failure is told, and no file is
// replaced or cut short.
TEST_F(QuitUnderWorkTest, SavesThatFailOnAFullDisk) {
    Scene scene;
    scene.lastly = [] {
        // Never undone: the process ends with the quit.
        new FileSizeLimit(0);
    };
    const QByteArray output = expectQuit(scene);
    EXPECT_TRUE(output.contains("Couldn't save your app usage and launch log"))
        << output.toStdString();
    expectUnchanged();
}

// Voice on: a press whose microphone is still being reached on a worker,
// and one that listens.
TEST_F(QuitUnderWorkTest, VoiceReachingTheMicrophoneInFlight) {
    Scene scene;
    scene.prefs.voice = true;
    scene.work = [](ModelFixture&) -> std::function<bool()> {
        auto microphone = std::make_shared<HeldAudioInput>();
        Platform::install<AudioInput>(microphone);
        Platform::install<SpeechRecognizer>(std::make_shared<ScriptedRecognizer>());
        VoiceCommander::shared().pressed();
        return [microphone] { return microphone->gate.entered(); };
    };
    expectQuit(scene);
    expectSaved();
}

TEST_F(QuitUnderWorkTest, VoiceListening) {
    Scene scene;
    scene.prefs.voice = true;
    scene.work = [](ModelFixture&) -> std::function<bool()> {
        Platform::install<AudioInput>(std::make_shared<FakeAudioInput>());
        Platform::install<SpeechRecognizer>(std::make_shared<ScriptedRecognizer>());
        VoiceCommander::shared().pressed();
        return [] { return VoiceCommander::shared().listening(); };
    };
    expectQuit(scene);
    expectSaved();
}

// The main thread is held when the signal comes, and everything is saved:
// the watch ends the process without it, with success.
TEST_F(QuitUnderWorkTest, AHeldMainThreadWithNothingUnsaved) {
    Scene scene;
    scene.lastly = [] {
        AppModel::shared().saveUsage();
        HabitCenter::shared().flush();
        Settings::shared().saveNow();
        if (!waitUntil([] { return UnsavedWork::count() == 0; })) {
            std::fprintf(stderr, "velmora-test: %d saves still wait\n", UnsavedWork::count());
            std::_Exit(91);
        }
    };
    // Held for good: only the watch may end the process.
    scene.held = [] { Gate().pass(); };
    const QByteArray output = expectEnd(scene);
    EXPECT_TRUE(output.contains("nothing is unsaved: the process ends")) << output.toStdString();
    EXPECT_FALSE(output.contains(kLetGo)) << output.toStdString();
    EXPECT_FALSE(output.contains("velmora: quit: saved")) << output.toStdString();
    expectSaved();
}

// The main thread is held when the signal comes with a launch unsaved: the
// watch waits, and the main thread's quit saves it once it is let go.
TEST_F(QuitUnderWorkTest, AHeldMainThreadWithALaunchUnsaved) {
    Scene scene;
    scene.held = [] {
        // Without the event loop, which would take the signal up.
        const QDeadlineTimer longest(kWaitMs);
        while (!QuitOnSignals::watchWaitsForSaves()) {
            if (longest.hasExpired()) {
                std::fputs("velmora-test: the watch never waited for the saves\n", stderr);
                std::_Exit(92);
            }
            QThread::msleep(2);
        }
    };
    const QByteArray output = expectQuit(scene);
    EXPECT_TRUE(output.contains("saves wait for the main thread")) << output.toStdString();
    expectSaved();
}

// Each store says what its file lacks from the change until the write: a
// store that never lowered its mark would keep the watch from ending the
// process, one that never raised it would lose the change.
TEST(QuitWatchTest, StoresCountWhatTheirFilesLackUntilWritten) {
    ModelFixture f;
    AppModel& model = f.start();
    ASSERT_TRUE(model.updateWorkspace(WorkspaceFixture::workspace(
        QStringLiteral("Writing"), {QStringLiteral("com.example.mail")})));
    const auto saveAll = [&model] {
        model.saveUsage();
        (void)model.saveWorkspacesNow();
        Settings::shared().saveNow();
        HabitCenter::shared().flush();
        model.flushSaves();
    };
    saveAll();
    const int saved = UnsavedWork::count();
    const struct {
        const char* store;
        std::function<void()> change;
    } rows[] = {
        {"settings",
         [] {
             Prefs prefs = Settings::shared().prefs();
             prefs.rows += 1;
             Settings::shared().setSoon(prefs);
         }},
        {"usage, launch log and habits",
         [&f] { f.running->launch(QStringLiteral("com.example.notes")); }},
        {"workspaces",
         [&model] {
             Workspace edited = model.workspaces().constFirst();
             edited.name += QStringLiteral(" more");
             model.updateWorkspaceSoon(edited);
         }},
    };
    for (const auto& row : rows) {
        row.change();
        EXPECT_GT(UnsavedWork::count(), saved) << row.store;
        saveAll();
        EXPECT_EQ(UnsavedWork::count(), saved) << row.store;
    }
}

// The signal is taken up after the deadline has passed (a main thread busy
// with a loaded start), so the process ends as soon as the saves are done:
// the open windows' frames are among them.
TEST_F(QuitUnderWorkTest, AQuitTakenUpAfterItsDeadlineStillStoresTheWindowsFrames) {
    const QString settings = file(QStringLiteral("defaults.json"));
    Scene scene;
    scene.takenUpLate = true;
    scene.lastly = [settings] {
        Platform::install<UserDefaults>(std::make_shared<LocalUserDefaults>(settings));
        WindowManager::show(WindowID::settings, QStringLiteral("Settings"), true, false,
                            [] { return new QWidget; });
    };
    const QByteArray output = expectEnd(scene);
    EXPECT_TRUE(output.contains("velmora: quit: saved")) << output.toStdString();
    const auto stored = FileIO::read(settings);
    ASSERT_TRUE(stored) << output.toStdString();
    EXPECT_TRUE(stored->contains(WindowManager::autosaveName(WindowID::settings).toUtf8()))
        << stored->toStdString();
    expectSaved();
}

// A main thread that is busy when the signal comes takes it up late; the
// quit's time was running since the signal all the same.
TEST(QuitSignalTest, TheDeadlineRunsFromTheSignalsArrival) {
    QuitOnSignals onSignals;
    ASSERT_TRUE(onSignals.installed());
    AppQuit quit;
    QObject::connect(
        &onSignals, &QuitOnSignals::requested, qApp,
        [&quit](int number) { quit.signalled(number); }, Qt::QueuedConnection);
    QTimer::singleShot(0, [] {
        ::raise(SIGTERM);
        // Busy for as long as a quit may take, before it looks at the signal.
        const QDeadlineTimer busy(AppQuit::kQuitMs);
        while (!busy.hasExpired())
            QThread::usleep(1000);
    });
    // The signal ends the loop.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(quit.deadline().deadline().hasExpired());
}

// The voice panel, made at the first press of the voice shortcut, ends
// with the views before the application object: deleted after it, its
// window crashed the quit.
TEST(QuitEndTest, TheVoicePanelEndsWithTheViews) {
    AppSurfaces surfaces;
    surfaces.showVoicePanel();
    const QPointer<QWidget> panel = VoiceHUD::shared().panel();
    ASSERT_TRUE(panel);
    AppSurfaces::endViews();
    EXPECT_FALSE(Shared<VoiceHUD>::find());
    EXPECT_TRUE(panel.isNull());
}

} // namespace
} // namespace velmora
