/*
 * Runs the uninstall window's view against a temporary home with real files, while the Trash, the
 * dialogs and the running apps are fakes that the tests fill and read back. A test builds the
 * fixture, then a view for one InstalledApp, which scans for leftovers in the background and emits
 * loaded. It then checks what is offered and ticked, calls uninstall() where moves matter, waits
 * for moveEnded, and reads the fake Trash, the last toast and the alerts. Both results arrive
 * through the event loop, so a spy has to be attached before the test first waits.
 */
#include "uninstall/UninstallView.h"

#include "core/base/FileIO.h"
#include "core/import/Leftovers.h"
#include "support/FakeDesktopApps.h"
#include "support/FakeDesktopServices.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kPixel = QStringLiteral("com.example.pixel");

/// An installed "Pixel Studio" with two leftovers in the home's Library,
/// and a Trash that records what it is asked to move.
class UninstallFixture : public ModelFixture {
public:
    // The tests read app() straight after construction with no rescan, so the app has to be
    // installed before start(). The leftovers are written here too, before a test can build a view
    // that looks for them.
    UninstallFixture() : trashScope_(trash) {
        Prefs prefs;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *defaults);
        install(QStringLiteral("Pixel Studio"), kPixel);
        start();
        caches = home.file(QStringLiteral("Library/Caches/") + kPixel);
        preferences =
            home.file(QStringLiteral("Library/Preferences/") + kPixel + QStringLiteral(".plist"));
        // This leftover is a folder, made by writing a file inside it. The scan is expected to
        // offer the folder itself, not the blob.
        EXPECT_TRUE(
            FileIO::writeAtomically(caches + QStringLiteral("/blob"), QByteArray(9000, 'x')));
        EXPECT_TRUE(FileIO::writeAtomically(preferences, "<plist/>"));
    }
    // Looked up afresh at each call. If the ID is not listed, value() gives a default-built
    // InstalledApp rather than an error.
    InstalledApp app() { return model().apps().value(kPixel); }

    // Declared before trashScope_ because members are built in order of declaration: the
    // constructor hands this pointer to the scope, so it has to exist by then.
    std::shared_ptr<FakeTrash> trash = std::make_shared<FakeTrash>();
    QString caches;
    QString preferences;

private:
    PlatformScope<Trash> trashScope_;
};

/// What the window's maker hands it to scan the apps again.
std::function<void()> rescanOf(AppModel& model) {
    // Holds the model by reference, so the model must outlive any view given this function. The
    // tests ensure it by declaring the fixture before the view.
    return [&model] { model.rescan(); };
}

// ASSERT_TRUE returns from this helper only: a timeout is recorded as a failure, but the calling
// test goes on. That is why callers check sizes themselves before indexing. A signal the spy has
// already caught ends the wait at once.
void waitFor(QSignalSpy& spy) {
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
}

/// Lets every worker finish and their results arrive.
void drain() {
    // Waiting for the pool comes first, so that the workers' results are already queued when
    // events are processed. The second pass picks up whatever the handlers of the first one queued
    // in turn.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(UninstallViewTest, ScansOffTheMainThreadThenMovesTheAppAndTheTickedLeftovers) {
    UninstallFixture f;
    UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()), rescanOf(f.model()),
                       f.app());
    QSignalSpy loaded(&view, &UninstallView::loaded);
    // The window shows at once; the scan arrives later.
    EXPECT_TRUE(view.loading());
    waitFor(loaded);
    // An assertion rather than an expectation, since the lines below index both items.
    ASSERT_EQ(view.items().size(), 2u);
    EXPECT_EQ(view.items()[0].url, f.caches);
    EXPECT_EQ(view.items()[1].url, f.preferences);
    // Everything found starts out ticked, so the total below is the app plus both leftovers.
    EXPECT_EQ(view.chosen(), QSet<QString>({f.caches, f.preferences}));
    EXPECT_GT(view.appBytes(), 0);
    EXPECT_EQ(view.total(), view.appBytes() + view.items()[0].bytes + view.items()[1].bytes);
    EXPECT_EQ(UninstallView::homeAbbreviated(f.home.file("Library/Caches"), f.home.path()),
              QStringLiteral("~/Library/Caches"));

    // Unticking takes the item's bytes off the total, and the same choice decides what uninstall()
    // moves: the preferences must be missing from the trashed list below.
    view.choose(f.preferences, false);
    EXPECT_EQ(view.total(), view.appBytes() + view.items()[0].bytes);
    QSignalSpy ended(&view, &UninstallView::moveEnded);
    view.uninstall();
    // The move has only been started here; its end is handled in the event loop, which does not
    // run until the wait below.
    EXPECT_TRUE(view.running());
    waitFor(ended);
    // The app goes first, then the ticked leftovers. The toast counts both kinds: one app and one
    // leftover make 2 items.
    EXPECT_EQ(f.trash->trashed, QStringList({f.app().url, f.caches}));
    EXPECT_EQ(ModelFixture::lastToast(),
              QStringLiteral("Pixel Studio moved to the Trash (2 items)"));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

// Walks through the ways a move can go wrong. A running app or an app that cannot be moved leaves
// the Trash empty, with an alert and no toast. A leftover that cannot be moved gives both: the
// toast for what went and the alert for what stayed.
TEST(UninstallViewTest, RefusedAndFailedMoves) {
    struct Case {
        const char* name;
        bool appRuns;
        bool appFails;
        bool cacheFails;
        int trashed; // app first
        const char* alert;
        const char* toast;
    };
    const Case cases[] = {
        {"the app runs", true, false, false, 0, "Quit Pixel Studio first", ""},
        {"the app stays", false, true, false, 0, "Couldn't move Pixel Studio to the Trash", ""},
        {"a leftover stays", false, false, true, 2,
         "Some files of Pixel Studio stayed where they were",
         "Pixel Studio moved to the Trash (2 items)"},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that the trashed paths and the single alert counted below
        // belong to that row alone.
        UninstallFixture f;
        if (c.appRuns) {
            RunningApps::App running;
            running.bundleID = kPixel;
            f.running->apps = {running};
        }
        // The fake maps a path to the reason its move fails. For the app, that reason comes back
        // as the first line of the alert's informative text.
        if (c.appFails)
            f.trash->failing.insert(f.app().url, QStringLiteral("The disk is busy."));
        if (c.cacheFails)
            f.trash->failing.insert(f.caches, QStringLiteral("Permission denied."));
        UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()),
                           rescanOf(f.model()), f.app());
        QSignalSpy loaded(&view, &UninstallView::loaded);
        waitFor(loaded);
        QSignalSpy ended(&view, &UninstallView::moveEnded);
        view.uninstall();
        // With the app running, uninstall() refuses before it returns, so the alert is already
        // there and there is no end of a move to wait for.
        if (!c.appRuns)
            waitFor(ended);
        EXPECT_FALSE(view.running()) << c.name;
        EXPECT_EQ(f.trash->trashed.size(), c.trashed) << c.name;
        ASSERT_EQ(f.dialogs->alerts.size(), 1) << c.name;
        EXPECT_EQ(f.dialogs->alerts[0].message, QString::fromUtf8(c.alert)) << c.name;
        EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8(c.toast)) << c.name;
        if (c.appFails) {
            // Nothing of the app went: its leftovers stay with it.
            EXPECT_EQ(f.dialogs->alerts[0].informative,
                      QStringLiteral("The disk is busy.\n\nYou can drag it to the Trash in Files "
                                     "instead."));
        }
        // One failed leftover does not stop the others: the caches are refused, yet the
        // preferences still follow the app. That makes the row's count 2.
        if (c.cacheFails) {
            EXPECT_EQ(f.trash->trashed, QStringList({f.app().url, f.preferences}));
        }
    }
}

TEST(UninstallViewTest, ResultsArrivingAfterTheWindowClosedAreDropped) {
    UninstallFixture f;
    {
        UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()),
                           rescanOf(f.model()), f.app());
        // Shown before it is hidden because Qt sends no hide event to a widget that was not
        // visible.
        view.show();
        view.hide(); // closed before the scan came back
        // The scan has finished by now, so loading() still being true means its result was
        // dropped, not that it is late.
        drain();
        EXPECT_TRUE(view.loading());
    }
    // A move that ends after the window closed shows nothing.
    class BlockingTrash : public Trash {
    public:
        // Starts with no permits, so the first move blocks until the test releases some. This
        // holds the move open while the window is hidden.
        QSemaphore go;
        // Has to run on a worker: on the main thread the wait would keep uninstall() from ever
        // reaching the release below. Returning nullopt reports a move without an error.
        std::optional<QString> moveToTrash(const QString&) override {
            go.acquire();
            return std::nullopt;
        }
    };
    auto blocking = std::make_shared<BlockingTrash>();
    PlatformScope<Trash> scope(blocking);
    UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()), rescanOf(f.model()),
                       f.app());
    QSignalSpy loaded(&view, &UninstallView::loaded);
    // The scan begins with the view's construction, not with its showing, so it can be awaited
    // while the window is still hidden.
    waitFor(loaded);
    view.show();
    view.uninstall();
    view.hide();
    // One permit for each move: the app, the caches and the preferences. With fewer, a worker
    // would stay blocked and drain() would wait for it forever.
    blocking->go.release(3);
    drain();
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(UninstallViewTest, StagedContentShowsAtOnce) {
    UninstallFixture f;
    // Only the caches are staged, though the fixture has preferences on disk as well, so the check
    // of chosen() also shows that no scan adds to the staged items. The total is 412,000,000 for
    // the app plus 52,400,000 for the caches, 464,400,000.
    UninstallView::Demo demo{{{f.caches, QStringLiteral("Caches"), 52'400'000}}, 412'000'000};
    UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()), rescanOf(f.model()),
                       f.app(), demo);
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(view.chosen(), QSet<QString>({f.caches}));
    EXPECT_EQ(view.total(), 464'400'000);
}

TEST(UninstallViewTest, AUserEntryGoesWithItsOwnProgramAndItsDesktopFolders) {
    UninstallFixture f;
    const TempHome& home = f.home;
    const QString entry = home.file(".local/share/applications/org.example.Sketch.desktop");
    const QString program = home.file("bin/sketch");
    ASSERT_TRUE(FileIO::writeAtomically(entry, "[Desktop Entry]\nType=Application\n"));
    ASSERT_TRUE(FileIO::writeAtomically(program, "#!/bin/sh\n"));
    // This folder is named after the entry's ID, while the cache folder below has the program's
    // file name. Both are expected among the leftovers.
    ASSERT_TRUE(FileIO::writeAtomically(home.file(".config/org.example.Sketch/sketch.ini"), "x"));
    ASSERT_TRUE(QDir().mkpath(home.file(".cache/sketch")));
    auto entries = std::make_shared<FakeDesktopApps>();
    entries->listed.push_back({QStringLiteral("org.example.Sketch"),
                               QStringLiteral("Sketch"),
                               entry,
                               std::nullopt,
                               QString(),
                               program,
                               {}});
    // A packaged app's entry is not the user's to remove.
    entries->listed.push_back({QStringLiteral("org.example.Packaged"),
                               QStringLiteral("Packaged"),
                               home.file("share/applications/org.example.Packaged.desktop"),
                               std::nullopt,
                               QString(),
                               QStringLiteral("/usr/bin/packaged"),
                               {}});
    // Has to be in place before the rescan, which is what brings the listed entries into the
    // model.
    PlatformScope<DesktopApps> entriesScope(entries);
    f.rescan();
    const InstalledApp sketch = f.model().apps().value(QStringLiteral("org.example.Sketch"));
    ASSERT_EQ(sketch.url, entry);
    EXPECT_TRUE(Leftovers::canUninstall(sketch));
    EXPECT_FALSE(
        Leftovers::canUninstall(f.model().apps().value(QStringLiteral("org.example.Packaged"))));

    UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()), rescanOf(f.model()),
                       sketch);
    // For such an app the .desktop file stands as the app itself, and its program is known before
    // the scan has come back.
    EXPECT_EQ(view.appParts(), QStringList({entry}));
    EXPECT_EQ(view.program(), program);
    QSignalSpy loaded(&view, &UninstallView::loaded);
    waitFor(loaded);
    // Paths are made relative to the temporary home, so the expected list can be written out in
    // full. The program comes before the folders.
    QStringList found;
    for (const auto& item : view.items())
        found << QDir(f.home.path()).relativeFilePath(item.url) + " [" + item.kind + "]";
    EXPECT_EQ(found, QStringList({"bin/sketch [Program]", ".config/org.example.Sketch [Settings]",
                                  ".cache/sketch [Cache]"}));
    EXPECT_TRUE(view.chosen().contains(program));
    QSignalSpy ended(&view, &UninstallView::moveEnded);
    view.uninstall();
    waitFor(ended);
    // The entry is moved first, then the items in the order they were offered. One entry and three
    // items give the 4 in the toast.
    EXPECT_EQ(f.trash->trashed,
              QStringList({entry, program, home.file(".config/org.example.Sketch"),
                           home.file(".cache/sketch")}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Sketch moved to the Trash (4 items)"));
}

TEST(UninstallViewTest, WhatOtherAppsUseIsNeitherOfferedNorMoved) {
    UninstallFixture f;
    const TempHome& home = f.home;
    // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value, which a lambda
    // returning a path cannot do.
    const auto entryFile = [&](const char* id) {
        const QString path =
            home.file(QStringLiteral(".local/share/applications/%1.desktop").arg(id));
        EXPECT_TRUE(FileIO::writeAtomically(path, "[Desktop Entry]\nType=Application\n"));
        return path;
    };
    const auto program = [&](const char* relative) {
        const QString path = home.file(QString::fromUtf8(relative));
        EXPECT_TRUE(FileIO::writeAtomically(path, "#!/bin/sh\n"));
        return path;
    };
    const QString python = program("miniconda3/bin/python3");
    const QString sketch = program("bin/sketch");
    const QString notes = program("Apps/Quick Notes/run.sh");
    auto entries = std::make_shared<FakeDesktopApps>();
    const auto add = [&](const char* id, const char* name, const QString& executable) {
        entries->listed.push_back({QString::fromUtf8(id),
                                   QString::fromUtf8(name),
                                   entryFile(id),
                                   std::nullopt,
                                   QString(),
                                   executable,
                                   {}});
    };
    // An interpreter of the user's own that PATH finds for an entry.
    add("jupyter-notebook", "Jupyter Notebook", python);
    // Two entries that run one program.
    add("org.example.Sketch", "Sketch", sketch);
    // Sketch's row below expects no program and no items, since removing the shared file would
    // break this second entry.
    add("org.example.SketchBeta", "Sketch Beta", sketch);
    // A program in a folder named after its entry.
    add("quick-notes", "Quick Notes", notes);
    PlatformScope<DesktopApps> entriesScope(entries);
    // Two apps whose IDs begin alike, each with its login helpers.
    f.install(QStringLiteral("Tool"), QStringLiteral("com.example.tool"));
    // The shorter ID is a prefix of this one, so matching helpers by prefix alone would give Tool
    // the files of Tool Pro. The rows below expect each helper under the longest ID that fits it.
    f.install(QStringLiteral("Tool Pro"), QStringLiteral("com.example.tool.pro"));
    const QString agents = home.file(QStringLiteral("Library/LaunchAgents/"));
    for (const char* helper : {"com.example.tool.helper.plist", "com.example.tool.pro.plist",
                               "com.example.tool.pro.agent.plist"})
        ASSERT_TRUE(FileIO::writeAtomically(agents + QString::fromUtf8(helper), "<plist/>"));
    f.rescan();

    const struct {
        const char* id;
        const char* program; // empty: none offered
        QStringList items;   // file names
    } rows[] = {
        {"jupyter-notebook", "", {}},
        {"org.example.Sketch", "", {}},
        {"quick-notes", "Apps/Quick Notes/run.sh", {"run.sh"}},
        {"com.example.tool", "", {"com.example.tool.helper.plist"}},
        {"com.example.tool.pro",
         "",
         {"com.example.tool.pro.plist", "com.example.tool.pro.agent.plist"}},
    };
    for (const auto& row : rows) {
        const InstalledApp app = f.model().apps().value(QString::fromUtf8(row.id));
        // An ID missing from the model would give an empty app, and the rows that expect nothing
        // would then pass without testing anything.
        ASSERT_FALSE(app.url.isEmpty()) << row.id;
        UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()),
                           rescanOf(f.model()), app);
        EXPECT_EQ(view.program(),
                  *row.program ? home.file(QString::fromUtf8(row.program)) : QString())
            << row.id;
        QSignalSpy loaded(&view, &UninstallView::loaded);
        waitFor(loaded);
        QStringList names;
        for (const auto& item : view.items())
            names << QFileInfo(item.url).fileName();
        // Both lists are sorted, so a row checks which files are offered but not their order.
        names.sort();
        QStringList expected = row.items;
        expected.sort();
        EXPECT_EQ(names, expected) << row.id;
    }

    // Every row but the app's own can be unticked: an unticked program stays.
    const InstalledApp quickNotes = f.model().apps().value(QStringLiteral("quick-notes"));
    UninstallView view(AppCatalog::of(f.model()), Navigation::of(f.model()), rescanOf(f.model()),
                       quickNotes);
    QSignalSpy loaded(&view, &UninstallView::loaded);
    waitFor(loaded);
    // The program is the only item of this app, so without it the total falls to the app's own
    // bytes and only the entry is moved.
    view.choose(notes, false);
    EXPECT_EQ(view.total(), view.appBytes());
    QSignalSpy ended(&view, &UninstallView::moveEnded);
    view.uninstall();
    waitFor(ended);
    EXPECT_EQ(f.trash->trashed, QStringList({quickNotes.url}));
}
