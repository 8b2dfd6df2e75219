#include "modes/selftest/SelfTestWalk.h"

#include "core/host/UserDefaults.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherView.h"
#include "launcher/search/FileSearch.h"
#include "modes/selftest/SelfTestRun.h"
#include "platform/FileFinder.h"
#include "platform/local/LocalUserDefaults.h"
#include "shell/AppSurfaces.h"
#include "support/ModelFixture.h"
#include "support/RefusingServices.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace velmora::test {
namespace {

/// Finds the files of a fixed list whose name holds the text, answering on
/// the next turn of the event loop as the real finder does.
class ListFinder : public FileFinder {
public:
    explicit ListFinder(QStringList paths) : paths_(std::move(paths)) {}
    void prepare() override {}
    void find(const QString& text, int limit, Done done) override {
        QStringList found;
        for (const QString& path : paths_)
            if (QFileInfo(path).fileName().contains(text, Qt::CaseInsensitive) &&
                found.size() < limit)
                found << path;
        QTimer::singleShot(0, [done = std::move(done), found] { done(found); });
    }

private:
    QStringList paths_;
};

/// The app model on a fixture of a few apps, the real launcher drawing the
/// grid, the app's real windows and a file finder that knows two documents.
/// The walk's fixed waits become waits for the launcher's fade and the file
/// search to settle, so a walk takes a second or two.
struct WalkFixture {
    ModelFixture model;
    Shared<FileSearch>::Scope fileSearch;
    PlatformScope<FileFinder> finder;
    std::FILE* out = std::tmpfile();
    SelfTestRun run{out};

    /// `withFolder`: two apps of one category, which the first start puts
    /// in a folder; otherwise every app in a category of its own.
    explicit WalkFixture(bool withFolder)
        : finder(std::make_shared<ListFinder>(
              QStringList{model.home.file(QStringLiteral("Documents/velmora notes.txt")),
                          model.home.file(QStringLiteral("Documents/reading list.txt"))})) {
        model.install(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"),
                      QStringLiteral("public.app-category.productivity"));
        model.install(QStringLiteral("Mail"), QStringLiteral("com.apple.mail"),
                      QStringLiteral("public.app-category.social-networking"));
        model.install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"),
                      withFolder ? QStringLiteral("public.app-category.social-networking")
                                 : QStringLiteral("public.app-category.education"));
        AppSurfaces::showGridInLauncher();
        model.makeModel();
    }
    ~WalkFixture() {
        LauncherController::setContentFactory({});
        std::fclose(out);
    }

    static void settle(int ms) {
        QCoreApplication::processEvents();
        const LauncherController& launcher = LauncherController::shared();
        const FileSearch& files = FileSearch::shared();
        SelfTestRun::waitUntil(
            [&] { return !launcher.hiding() && !files.pending() && !files.running(); },
            std::max(ms, 20000));
    }

    void walk() { SelfTestWalk::walk(run, &WalkFixture::settle); }

    QStringList lines() const {
        std::fflush(out);
        std::rewind(out);
        QStringList result;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out))
            result << QString::fromUtf8(buffer).chopped(1);
        return result;
    }
};

QStringList pngFiles(const QString& folder) {
    QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (QString& name : names)
        name.chop(4);
    return names;
}

const QStringList kAllPassed{
    QStringLiteral("[PASS] launcher shows"),
    QStringLiteral("[PASS] launcher search"),
    QStringLiteral("[PASS] file search: 1 files for “velmora”"),
    QStringLiteral("[PASS] emoji in search"),
    QStringLiteral("[PASS] launcher hides"),
    QStringLiteral("[PASS] windows open"),
    QStringLiteral("[PASS] mini launcher"),
};

bool isPicture(const QString& file) {
    return !QImage(file).isNull();
}

void writeStale(const QString& file) {
    QFile stale(file);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("not a picture");
}

// A board with a folder, pictured into a folder that does not exist yet:
// the folder is made with its parents and holds every picture. A board
// without a folder, pictured into a folder of an earlier run: the pictures
// replace that run's files, and no folder picture is taken. Every check
// passes either way, and the walk leaves the launcher hidden and reset and
// the mini launcher closed.
TEST(SelfTestWalkTest, WalksEveryWindowAndPicturesIt) {
    for (const bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder ? "board with a folder" : "board without a folder");
        WalkFixture f(withFolder);
        QTemporaryDir tmp;
        const QString shots = tmp.filePath(QStringLiteral("new/nested/shots"));
        const QStringList all = SelfTestWalk::shotNames(true);
        const auto file = [&shots](const QString& name) {
            return QDir(shots).filePath(name + QStringLiteral(".png"));
        };
        if (!withFolder) {
            QDir().mkpath(shots);
            for (const QString& name : all)
                writeStale(file(name));
        }

        const EnvScope env(SelfTestWalk::kShotsVariable, shots.toUtf8());
        f.walk();

        EXPECT_EQ(f.lines(), kAllPassed);
        EXPECT_EQ(f.run.failures(), 0);
        QStringList expected = all;
        expected.sort();
        EXPECT_EQ(pngFiles(shots), expected);
        for (const QString& name : all)
            EXPECT_EQ(isPicture(file(name)), withFolder || name != QLatin1String("03-folder"))
                << name.toStdString();

        LauncherController& launcher = LauncherController::shared();
        EXPECT_FALSE(launcher.isShown());
        EXPECT_TRUE(launcher.state().query().isEmpty());
        EXPECT_FALSE(launcher.state().openFolder().has_value());
        EXPECT_FALSE(launcher.state().showWindows());
        for (const QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->findChild<MiniLauncherView*>())
                << "the mini launcher's window is still open";
    }
}

// Without the variable the walk makes no folder and writes no picture
// anywhere, and still makes every check.
TEST(SelfTestWalkTest, WithoutAFolderNothingIsWritten) {
    WalkFixture f(true);
    QTemporaryDir here;
    const QString before = QDir::currentPath();
    QDir::setCurrent(here.path());
    const EnvScope env(SelfTestWalk::kShotsVariable, std::nullopt);
    f.walk();
    QDir::setCurrent(before);

    EXPECT_EQ(f.lines(), kAllPassed);
    EXPECT_TRUE(QDir(here.path()).isEmpty());
    QDirIterator it(f.model.home.path(), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
}

// Every failure of a picture is silent and leaves the file out.
TEST(SelfTestWalkTest, APictureThatCannotBeMadeIsLeftOut) {
    QTemporaryDir tmp;
    QWidget window;
    window.resize(40, 30);
    const QString blocked = tmp.filePath(QStringLiteral("file"));
    writeStale(blocked);
    SelfTestWalk::snap(nullptr, QStringLiteral("a"), tmp.path());
    SelfTestWalk::snap(&window, QStringLiteral("b"), std::nullopt);
    SelfTestWalk::snap(&window, QStringLiteral("c"), blocked); // a file, not a folder
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("file")});
    SelfTestWalk::snap(&window, QStringLiteral("d"), tmp.path());
    EXPECT_TRUE(isPicture(tmp.filePath(QStringLiteral("d.png"))));
}

// A run with windows keeps the support folder and the settings in a
// throw-away folder, writes nothing of the user's, and removes the folder
// at its end.
TEST(SelfTestWalkTest, ARunWithWindowsWritesNothingOfTheUsers) {
    WalkFixture f(true);
    const QString userSupport = VelmoraPaths::support();
    const PlatformScope<UserDefaults> defaults(Platform::find<UserDefaults>());
    const QString folder = SelfTestWalk::prepareUiRun();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(SelfTestWalk::kSupportPrefix));
    EXPECT_EQ(VelmoraPaths::support(), folder);
    f.model.makeModel(); // made after the preparation, as the entry does
    f.walk();
    EXPECT_EQ(f.run.failures(), 0);

    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("layout.json"))));
    const auto* settings = dynamic_cast<LocalUserDefaults*>(&Platform::get<UserDefaults>());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->filePath(), QDir(folder).filePath(QStringLiteral("defaults.json")));
    EXPECT_FALSE(QFileInfo::exists(userSupport));
    EXPECT_EQ(f.model.defaults->writes, 0);
    QDirIterator it(f.model.home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList written;
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(f.model.home.systemRoot()))
            written << path;
    }
    EXPECT_EQ(written, QStringList());

    f.model.model().flushSaves();
    SelfTestWalk::endUiRun();
    EXPECT_FALSE(QFileInfo::exists(folder));
    VelmoraPaths::setSupportOverride(std::nullopt);
}

// The start of a run with windows reaches no server and no other program:
// its throw-away settings leave the bridge off (whatever the user's say) and
// count the installation as announced, and the updater has no product site
// to check, even where the build names one. An ordinary start with the
// user's settings does reach them.
TEST(SelfTestWalkTest, TheSelfTestsStartTalksToNoOne) {
    for (const bool selfTest : {false, true}) {
        SCOPED_TRACE(selfTest ? "self test" : "ordinary start");
        ModelFixture f;
        const auto http = std::make_shared<RefusingHttp>();
        const PlatformScope<Http> httpScope(http);
        const PlatformScope<UserDefaults> defaults(Platform::find<UserDefaults>());
        Prefs prefs;
        prefs.checkUpdates = true;
        prefs.lumenperch = true;
        Prefs::save(prefs, *f.defaults);
        Updater::shared().setSite(QUrl(QStringLiteral("https://velmora.example")));
        if (selfTest) {
            ASSERT_FALSE(SelfTestWalk::prepareUiRun().isEmpty());
        }
        f.makeModel();
        f.start();

        EXPECT_EQ(http->asked.isEmpty(), selfTest);
        EXPECT_EQ(Updater::shared().timer().isActive(), !selfTest);
        EXPECT_EQ(LumenperchBridge::shared().running(), !selfTest);
        LumenperchBridge::shared().stop();
        if (selfTest) {
            EXPECT_TRUE(
                Platform::get<UserDefaults>().value(QStringLiteral("installPingSent")).toBool());
            f.model().flushSaves();
            SelfTestWalk::endUiRun();
            VelmoraPaths::setSupportOverride(std::nullopt);
        }
    }
}

} // namespace
} // namespace velmora::test
