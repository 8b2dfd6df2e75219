/*
 * Checks the snapshot mode from its small helpers up to a whole run in a child process.
 * Snapshots::output() is state shared across the process: shot() records each result in its lists,
 * and finish() turns them into an exit code and index.txt. RenderFixture and SupportScope save
 * such global settings, replace them for one test and put them back, so tests do not affect each
 * other. The staging test must make the model first, because stage() takes no argument and fills
 * the model that already exists.
 */
#include "modes/snapshots/Snapshots.h"

#include "core/host/VelmoraPaths.h"
#include "launcher/IconCache.h"
#include "modes/snapshots/SnapshotDemo.h"
#include "modes/snapshots/SnapshotRenderer.h"
#include "smart/HabitCenter.h"
#include "support/FixtureRoot.h"
#include "support/ModelFixture.h"
#include "support/VelmoraProcess.h"
#include "system/SpotlightIndex.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace velmora::test;

/// A picture of `side` pixels in one colour.
QImage uniform(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    // The format has an alpha channel, so filling with Qt::transparent gives pixels of zero
    // opacity.
    image.fill(colour);
    return image;
}

/// Black, with the first `count` sample positions after the corner (sample
/// 0) set to white. At 401 pixels (a prime) each of the 400 samples falls on
/// a pixel of its own.
QImage withDifferingSamples(int count) {
    QImage image = uniform(401, 401, Qt::black);
    // Sample 1 falls on x = 7919 % 401 = 300 and y = 104729 % 401 = 68, sample 2 on 199 and 136.
    // These multipliers must match the positions isBlank() reads, or the white pixels would go
    // unseen. The loop starts at 1 because sample 0 stays black as the colour to differ from.
    for (int i = 1; i <= count; ++i)
        image.setPixelColor(int((i * 7919) % 401), int((i * 104729) % 401), Qt::white);
    return image;
}

TEST(SnapshotsTest, BlankPicturesAreTold) {
    QImage drawn = uniform(200, 120, Qt::white);
    // The unnamed painter is destroyed at the end of the statement, so painting has ended before
    // the image is copied into the table.
    QPainter(&drawn).fillRect(0, 0, 100, 120, Qt::darkBlue);
    // Only x 0 to 89 gets painted, which leaves the centre at x = 100 transparent. A test that
    // looked at the middle alone would wrongly call this picture blank.
    QImage hole = uniform(200, 120, Qt::transparent);
    QPainter(&hole).fillRect(0, 0, 90, 120, Qt::red);
    // The 4 pixel high cut covers x 95 to 104 and so holds both white and blue: its height alone
    // must make it blank. The last rows pin the limit from both sides, with 3 differing samples
    // still blank and 4 not.
    const struct Row {
        const char* name;
        QImage image;
        bool blank;
    } rows[] = {
        {"4 pixels wide", QImage(drawn).copy(0, 0, 4, 120), true},
        {"4 pixels high", QImage(drawn).copy(95, 0, 10, 4), true},
        {"uniform", uniform(300, 200, Qt::gray), true},
        {"fully transparent", uniform(300, 200, Qt::transparent), true},
        {"half drawn", drawn, false},
        {"drawn beside a transparent middle", hole, false},
        {"3 samples differ", withDifferingSamples(3), true},
        {"4 samples differ", withDifferingSamples(4), false},
        {"null", QImage(), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Snapshots::isBlank(row.image), row.blank) << row.name;

    // The threshold: more than 0.04 of brightness and opacity together.
    EXPECT_FALSE(Snapshots::sampleDiffers(0.04, 0));
    // The two differences count by size, not sign: 0.02 + 0.02 is exactly 0.04, which is not yet
    // more than the limit.
    EXPECT_FALSE(Snapshots::sampleDiffers(0.02, -0.02));
    // 0.03 + 0.011 = 0.041, just over the limit although neither part passes it alone.
    EXPECT_TRUE(Snapshots::sampleDiffers(0.03, 0.011));
    EXPECT_TRUE(Snapshots::sampleDiffers(0, -0.05));
}

// The suffix needs both flags, dark and made in both appearances. A picture taken only in dark
// keeps the plain name, since it has no light twin to be told from.
TEST(SnapshotsTest, FileNamesAndSizes) {
    EXPECT_EQ(Snapshots::fileName("a", false, false), "a.png");
    EXPECT_EQ(Snapshots::fileName("a", false, true), "a.png");
    EXPECT_EQ(Snapshots::fileName("a", true, false), "a.png");
    EXPECT_EQ(Snapshots::fileName("a", true, true), "a-dark.png");

    // A given size replaces the fitting one. Each side is then rounded up, so 10.5 by 3.01 becomes
    // 11 by 4 and no partial pixel is cut off, and a side is at least 1 even when the widget asks
    // for nothing.
    const struct Row {
        const char* name;
        std::optional<QSizeF> given;
        QSizeF fitting;
        QSize pixels;
    } rows[] = {
        {"fits nothing", std::nullopt, {0, 0}, {1, 1}},
        {"fractions round up", std::nullopt, {100.2, 40.0}, {101, 40}},
        {"given size wins", QSizeF(900, 700), {10, 10}, {900, 700}},
        {"given fractions round up", QSizeF(10.5, 3.01), {1, 1}, {11, 4}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Snapshots::pictureSize(row.given, row.fitting), row.pixels) << row.name;
}

TEST(SnapshotsTest, IndexListsEveryFileOnALine) {
    // The line feed is written even when there are no names, so an empty index is one line feed
    // and not an empty file.
    EXPECT_EQ(Snapshots::indexText({}), QByteArray("\n"));
    EXPECT_EQ(Snapshots::indexText({"01-a.png", "01-a-dark.png"}),
              QByteArray("01-a.png\n01-a-dark.png\n"));
}

TEST(SnapshotsTest, OnlyTheModesOwnFolderIsRemoved) {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    const auto make = [&root](const QString& name) {
        const QString path = QDir(root).filePath(name);
        // The subfolder keeps the folder from being empty, so removing it has to work recursively.
        QDir().mkpath(path + QStringLiteral("/inside"));
        return path;
    };
    const QString own = make(Snapshots::kSupportPrefix + QStringLiteral("ABC"));
    const QString user = make(QStringLiteral("velmora"));
    // Has the right prefix but sits one level too deep, so the name alone must not be enough.
    const QString nested = make(QStringLiteral("deeper/") + Snapshots::kSupportPrefix + "X");
    const QString link = QDir(root).filePath(Snapshots::kSupportPrefix + QStringLiteral("link"));
    // Right name and right place, but it leads to the user's folder: following it would delete
    // data the mode did not make.
    QFile::link(user, link);

    EXPECT_FALSE(Snapshots::removeSupportFolder(user, root));
    EXPECT_FALSE(Snapshots::removeSupportFolder(nested, root)); // not directly in the root
    EXPECT_FALSE(Snapshots::removeSupportFolder(link, root));
    EXPECT_FALSE(Snapshots::removeSupportFolder(QString(), root));
    // A refusal must also leave the contents alone, so the folders are looked at as well as the
    // return values.
    EXPECT_TRUE(QDir(user + QStringLiteral("/inside")).exists());
    EXPECT_TRUE(QDir(nested).exists());

    EXPECT_TRUE(Snapshots::removeSupportFolder(own, root));
    EXPECT_FALSE(QDir(own).exists());
}

/// Installs an output of its own and a waiter that does not wait.
struct RenderFixture {
    QTemporaryDir out;
    // Member initialisers run before the constructor body, so this copy is taken before the body
    // resets the shared output.
    Snapshots::Output saved = Snapshots::output();
    RenderFixture() {
        Snapshots::output() = {};
        Snapshots::output().out = out.path();
        Snapshots::setWaiter([](double) {});
    }
    // The body runs before the members are destroyed, so the shared output stops naming the
    // temporary folder before that folder is deleted.
    ~RenderFixture() {
        Snapshots::setWaiter({});
        Snapshots::output() = saved;
    }
};

/// A widget that paints a cross on the palette's window colour.
class Cross : public QWidget {
public:
    // Shots without a given size take this one, which is why the test expects 64 by 48.
    QSize sizeHint() const override { return {64, 48}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Both colours come from the palette, so the pixels show which appearance was in force
        // while painting.
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(QPen(palette().color(QPalette::WindowText), 6));
        p.drawLine(rect().topLeft(), rect().bottomRight());
        p.drawLine(rect().topRight(), rect().bottomLeft());
    }
};

TEST(SnapshotsTest, ShotsWriteTheirFilesInBothAppearances) {
    RenderFixture f;
    Snapshots::shot("01-cross", std::nullopt, false, true, 0.35, [] { return new Cross; });
    Snapshots::shot("01-cross", std::nullopt, true, true, 0.35, [] { return new Cross; });
    // Dark but in one appearance only, so the file is 02-empty.png without a suffix. The widget
    // paints nothing, which puts it on the blank list.
    Snapshots::shot("02-empty", QSizeF(80, 30), true, false, 0.2, [] {
        auto* nothing = new QWidget;
        nothing->setAttribute(Qt::WA_TranslucentBackground);
        return nothing;
    });
    const Snapshots::Output& run = Snapshots::output();
    EXPECT_EQ(run.made, QStringList({"01-cross.png", "01-cross-dark.png", "02-empty.png"}));
    // The blank list holds the shot's bare name, while made and failed hold file names.
    EXPECT_EQ(run.blank, QStringList{"02-empty"}); // still written
    EXPECT_TRUE(run.failed.isEmpty());

    const QImage light(QDir(f.out.path()).filePath("01-cross.png"));
    const QImage dark(QDir(f.out.path()).filePath("01-cross-dark.png"));
    // Stops the test here if the picture is missing or of another size, as the pixel reads below
    // need valid positions.
    ASSERT_EQ(light.size(), QSize(64, 48)); // the fitting size
    EXPECT_EQ(QImage(QDir(f.out.path()).filePath("02-empty.png")).size(), QSize(80, 30));
    // Each appearance paints with its own palette.
    EXPECT_GT(light.pixelColor(5, 24).lightnessF(), 0.8);
    // At x = 5 the diagonals pass near y = 4 and y = 43, so (5, 24) is bare background. (32, 24)
    // lies where they cross and shows the line colour.
    EXPECT_LT(dark.pixelColor(5, 24).lightnessF(), 0.25);
    EXPECT_LT(light.pixelColor(32, 24).lightnessF(), 0.3);
    EXPECT_GT(dark.pixelColor(32, 24).lightnessF(), 0.8);
}

TEST(SnapshotsTest, AFileThatCannotBeWrittenFailsTheRun) {
    RenderFixture f;
    Snapshots::output().out = f.out.filePath("gone"); // never made
    Snapshots::shot("01-cross", std::nullopt, false, true, 0.1, [] { return new Cross; });
    Snapshots::shot("02-label", std::nullopt, false, true, 0.1,
                    [] { return Snapshots::onWindowBackground(new QLabel("Label")); });
    EXPECT_TRUE(Snapshots::output().made.isEmpty());
    // One failed write does not end the run: the second shot is still tried and recorded.
    EXPECT_EQ(Snapshots::output().failed, QStringList({"01-cross.png", "02-label.png"}));
    EXPECT_EQ(Snapshots::finish(), 4);

    // The lists keep what earlier shots recorded, so the two failures are dropped before the other
    // exit codes are checked.
    Snapshots::output() = {};
    Snapshots::output().out = f.out.path();
    // Filled by hand, without a shot, to show that the blank list alone decides between 3 and 0.
    Snapshots::output().blank = {"05-x"};
    EXPECT_EQ(Snapshots::finish(), 3);
    Snapshots::output().blank.clear();
    EXPECT_EQ(Snapshots::finish(), 0);
    QFile index(f.out.filePath("index.txt"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), QByteArray("\n")); // a run without any shot
}

/// The support folder pointed at a throw-away folder for the test's length.
struct SupportScope {
    QTemporaryDir dir;
    // An empty optional means no override was set; the destructor hands it back to the same
    // setter, so that state is restored too.
    std::optional<QString> saved = VelmoraPaths::supportOverride();
    SupportScope() { VelmoraPaths::setSupportOverride(dir.filePath("velmora-snapshot-test")); }
    ~SupportScope() { VelmoraPaths::setSupportOverride(saved); }
};

TEST(SnapshotsTest, StagingFillsTheModelFromTheFixtureRoot) {
    ModelFixture f;
    ASSERT_TRUE(FixtureRoot::writeSystem(f.home.systemRoot()));
    // Read before SupportScope changes the override, so the last check looks at the folder staging
    // would otherwise have used.
    const QString realSupport = VelmoraPaths::support();
    SupportScope support;
    AppModel& model = f.makeModel();

    const Snapshots::Demo demo = Snapshots::stage();

    EXPECT_FALSE(model.persist());
    // The invented app is appended after the fixture's apps, hence the extra one and the check of
    // last() below.
    EXPECT_EQ(demo.apps.size(), FixtureRoot::appCount() + 1); // and the invented app
    EXPECT_EQ(demo.apps.last().bundleID, Snapshots::kDemoBundleID);
    EXPECT_EQ(model.apps().size(), demo.apps.size());
    const auto idOf = [&demo](const char* name) {
        // A name that is not an app, such as the folder Utilities, becomes an empty id instead of
        // a failed optional access.
        return Snapshots::id(QString::fromUtf8(name), demo.apps).value_or(QString());
    };
    EXPECT_EQ(idOf("Safari"), "com.apple.Safari"); // from "/Applications"
    EXPECT_EQ(idOf("Utilities"), QString());

    // The grid: the app "Apps" hidden and never a tile, TextEdit renamed,
    // the Information folder the 21st tile, every app on the board once.
    const Board& board = model.board();
    EXPECT_EQ(board.hidden, QSet<QString>{idOf("Apps")});
    EXPECT_EQ(board.renames, (QMap<QString, QString>{{idOf("TextEdit"), "Plain text"}}));
    const QStringList top = topLevel(board);
    EXPECT_EQ(top.mid(0, 7),
              QStringList({idOf("Safari"), idOf("Mail"), idOf("Messages"), idOf("FaceTime"),
                           idOf("Calendar"), idOf("Notes"), "folder:Utilities"}));
    EXPECT_EQ(top.at(20), "folder:Information");
    EXPECT_FALSE(board.allApps().contains(idOf("Apps")));
    // One less than the demo apps because the hidden app Apps has no place on the board; a lost
    // app would change the count.
    EXPECT_EQ(board.allApps().size(), demo.apps.size() - 1);

    EXPECT_EQ(demo.workspaces.size(), 4);
    EXPECT_EQ(model.workspaces(), demo.workspaces);
    EXPECT_EQ(model.badges(),
              (QHash<QString, QString>{{idOf("Mail"), "3"}, {idOf("Messages"), "1"}}));
    EXPECT_EQ(model.running(),
              (QSet<QString>{idOf("Safari"), idOf("Mail"), idOf("Notes"), idOf("Calendar")}));
    // The optional is dereferenced on the next line, so an empty one has to stop the test here.
    ASSERT_TRUE(demo.habit);
    EXPECT_EQ(HabitCenter::shared().suggestions(), QList{*demo.habit});
    EXPECT_EQ(HabitCenter::shared().log().events.size(), Snapshots::kDemoHabitEvents);
    EXPECT_EQ(SpotlightIndex::shared().indexed(), (SpotlightIndex::Counts{4, 4}));
    // Purpose words come from the demo apps' bundles.
    EXPECT_TRUE(model.purposeSearch("web browser", {}).contains(idOf("Safari")));
    EXPECT_TRUE(IconCache::shared().holds(idOf("Mail")));
    EXPECT_TRUE(IconCache::shared().holds(Snapshots::kDemoBundleID));

    // Three history entries: the first save had no layout to keep. (The
    // test's clock stands still, so they share one time and their order.)
    QStringList reasons = historyReasons(model);
    // With equal times the order of the entries is no part of this check, so both sides are
    // compared sorted.
    reasons.sort();
    EXPECT_EQ(reasons, QStringList({"Hid Apps", "Made a folder", "Renamed folder"}));
    EXPECT_FALSE(QFileInfo::exists(realSupport));
}

// The whole full pass in a child process. On the plain build
// scripts/e2e/30-snapshots runs both passes with their real settle times and
// checks the exact file lists, so this run is left to the sanitizer build.
TEST(SnapshotsTest, ModeRunsOnTheFixtureRoot) {
#if !defined(__SANITIZE_ADDRESS__)
    // The macro returns from the test at this point; the code below is still compiled in either
    // build.
    GTEST_SKIP() << "runs in the sanitizer build; scripts/e2e/30-snapshots runs the passes here";
#endif
    VelmoraUser user;
    ASSERT_TRUE(FixtureRoot::writeSystem(user.path("system")));
    ASSERT_TRUE(FixtureRoot::writeHome(user.path("home")));
    const QString out = user.path("shots");
    qputenv("VELMORA_SNAPSHOT_SETTLE_SCALE", "0");
    qputenv("VELMORA_SNAPSHOT_FAST_PNG", "1");
    VelmoraProcess run(user, {"--snapshot", out});
    // The variables live in the test's own environment, so they are removed as soon as the child
    // has been constructed. Doing it before the first assertion on the run matters: a failed
    // ASSERT returns early and would leave them set for later tests.
    qunsetenv("VELMORA_SNAPSHOT_SETTLE_SCALE");
    qunsetenv("VELMORA_SNAPSHOT_FAST_PNG");
    ASSERT_TRUE(run.waitForExit(120000)) << run.output().constData();
    EXPECT_EQ(run.exitCode(), 0) << run.output().constData();
    EXPECT_TRUE(run.output().contains("SNAPSHOTS ")) << run.output().constData();

    QFile index(QDir(out).filePath("index.txt"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    QStringList listed = QString::fromUtf8(index.readAll()).split('\n');
    // Splitting two lines that each end with a line feed gives three pieces, the last one empty.
    // takeLast() checks that piece and also removes it, so it is not compared as a file name
    // below.
    ASSERT_EQ(listed.takeLast(), QString()); // every entry ends with a line feed
    EXPECT_EQ(listed.first(), "01-grid-fullscreen.png");
    EXPECT_EQ(listed.last(), "95-toast-error.png");
    for (const char* ask : {"15-ask-empty.png", "16-ask-proposal.png", "17-ask-ai-off-fallback.png",
                            "18-ask-thinking.png", "19-ask-nothing.png"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(ask))) << ask;
    QStringList present = QDir(out).entryList({"*.png"}, QDir::Files);
    QStringList sorted = listed;
    // The index is in the order of the shots, the folder listing is not. Sorting both the same way
    // lets one comparison find files that are unlisted, missing or listed twice.
    sorted.sort();
    present.sort();
    EXPECT_EQ(sorted, present);
    // Pictures are read back from disk. A file that cannot be decoded loads as a null image, which
    // isBlank() also reports as blank, so it fails here too.
    for (const QString& file : present)
        EXPECT_FALSE(Snapshots::isBlank(QImage(QDir(out).filePath(file)))) << file.toStdString();
    // The throw-away support folder is gone, and nothing went into the user's.
    EXPECT_TRUE(QDir(user.path("tmp")).entryList({"velmora-snapshot-*"}, QDir::Dirs).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(user.support()));
}

} // namespace
} // namespace velmora
