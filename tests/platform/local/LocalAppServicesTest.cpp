// The local services around applications: starting bundles, the register of
// link handlers, folder watching and dialogs without a display.

#include "platform/local/LocalApplicationLookup.h"
#include "platform/local/LocalDialogs.h"
#include "platform/local/LocalFolderWatcher.h"
#include "platform/local/LocalRunningApps.h"

#include "support/FixtureBundles.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace velmora;
using namespace velmora::test;

namespace {

// Writes a script into the bundle's Contents/MacOS folder, which it creates if needed, and makes
// it executable for its owner. The file is closed first, so the whole script is on disk before
// anything starts it. A failed open is reported with EXPECT_TRUE, because a fatal assertion can't
// stand in a function that returns a value.
QString writeExecutable(const QString& bundle, const QString& name, const QByteArray& script) {
    const QString path = bundle + QStringLiteral("/Contents/MacOS/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

/// Opens the bundle and runs the event loop until the answer came.
std::optional<QString> openAndWait(LocalRunningApps& apps, const QString& bundle) {
    bool done = false;
    std::optional<QString> error;
    apps.openApplication(bundle, true, [&](const std::optional<QString>& e) {
        done = true;
        error = e;
    });
    EXPECT_FALSE(done); // answered later, like the system does
    // A single pass with no waiting: an answer that took longer would fail the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(done);
    return error;
}

} // namespace

TEST(LocalRunningAppsTest, BundlesWithoutARunnableExecutableGiveAClearError) {
    TempHome home;
    struct Case {
        const char* name;
        const char* executable; // CFBundleExecutable; empty leaves it out
        const char* says;
    };
    // "Escapes" names a path that climbs out of the bundle and is refused as if no name were
    // given. "Missing" gives a proper name, but this test never writes a script for it.
    const Case cases[] = {
        {"NoKey", "", "names no executable"},
        {"Escapes", "../../../bin/sh", "names no executable"},
        {"Missing", "run", "missing or can't be run"},
        {"Gone", "run", "can't be found"},
    };
    LocalRunningApps apps;
    for (const Case& c : cases) {
        FixtureApp app = fixtureApp(QString::fromLatin1(c.name), QStringLiteral("com.example.x"));
        app.executable = QString::fromLatin1(c.executable);
        QString bundle = writeBundle(home.path(), app);
        // writeBundle() always leaves a bundle behind, so for this case the path is swapped for
        // one that was never written.
        if (QLatin1String(c.name) == QLatin1String("Gone"))
            bundle = home.file(QStringLiteral("Nowhere.app"));
        const auto error = openAndWait(apps, bundle);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_TRUE(error->contains(QString::fromLatin1(c.says))) << error->toStdString();
    }
    // A failed start must not leave an entry among the running applications.
    EXPECT_TRUE(apps.running().isEmpty());
}

TEST(LocalRunningAppsTest, StartsTheExecutableAndReportsTheLaunch) {
    TempHome home;
    FixtureApp app = fixtureApp(QStringLiteral("Sleeper"), QStringLiteral("com.example.sleeper"));
    app.executable = QStringLiteral("sleeper");
    const QString bundle = writeBundle(home.path(), app);
    // With exec the shell becomes sleep under the same process ID, so the ID from running() is the
    // one that the wait, the look at its folder and the final signal all refer to. The 30 seconds
    // end the process even if the test stops before its kill.
    writeExecutable(bundle, QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");

    LocalRunningApps apps;
    QStringList launched;
    // Notes each launch by bundle ID. The token is needed to take the observer off again.
    const int token =
        apps.observeLaunches([&](const RunningApps::App& a) { launched.append(a.bundleID); });
    EXPECT_EQ(openAndWait(apps, bundle), std::nullopt);
    EXPECT_EQ(launched, QStringList({"com.example.sleeper"}));
    const auto running = apps.running();
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running[0].regular);
    EXPECT_GT(running[0].pid, 0);
    // In the home folder, not velmora's, and apart from velmora's streams.
    ASSERT_TRUE(waitUntilRunning(running[0].pid, "sleep"));
    // Read after the wait above, when the process already runs sleep, so these are the folder and
    // the streams that the started program really has. The three streams are input, output and
    // errors.
    const ProcessPlaces places = placesOf(running[0].pid);
    EXPECT_EQ(places.folder, home.path());
    EXPECT_EQ(places.streams, QStringList(3, QStringLiteral("/dev/null")));

    // Opening it again while it runs brings it forward: no second launch.
    EXPECT_EQ(openAndWait(apps, bundle), std::nullopt);
    // Still the one entry from the first opening: success alone wouldn't show that no second
    // process was announced.
    EXPECT_EQ(launched.size(), 1);

    // The observer writes to launched, which was declared after apps and so is destroyed before
    // it. Taking it off here keeps it from outliving the list.
    apps.removeLaunchObserver(token);
    ::kill(pid_t(running[0].pid), SIGTERM);
}

TEST(LocalApplicationLookupTest, LinkHandlersComeFromDeclaredSchemes) {
    TempHome home;
    const QString folder = home.systemRoot() + QStringLiteral("/Applications");
    // Wraps the schemes the way an Info.plist declares them: a list of dictionaries, each with its
    // own list of schemes.
    const auto urlTypes = [](const QStringList& schemes) {
        QVariantMap type;
        type.insert(QStringLiteral("CFBundleURLSchemes"), schemes);
        return QVariantList{type};
    };
    // Declares "HTTPS" in capitals while the link below is written with "https", so the match has
    // to ignore case.
    FixtureApp browser = fixtureApp(QStringLiteral("Surfer"), QStringLiteral("com.surfer"));
    browser.extra.insert(QStringLiteral("CFBundleURLTypes"),
                         urlTypes({QStringLiteral("http"), QStringLiteral("HTTPS")}));
    FixtureApp mail = fixtureApp(QStringLiteral("Post"), QStringLiteral("com.post"));
    mail.extra.insert(QStringLiteral("CFBundleURLTypes"), urlTypes({QStringLiteral("mailto")}));
    mail.binary = true;
    // Resolves links in the path, as the lookup's answers are compared as plain text.
    // canonicalFilePath() is empty for a path that doesn't exist, so the bundle has to be written
    // first.
    const QString surfer = QFileInfo(writeBundle(folder, browser)).canonicalFilePath();
    const QString post = QFileInfo(writeBundle(folder, mail)).canonicalFilePath();
    // Declares no schemes, so it must not turn up in either of the exact lists below.
    writeBundle(folder, fixtureApp(QStringLiteral("Plain"), QStringLiteral("com.plain")));

    LocalApplicationLookup lookup;
    EXPECT_EQ(lookup.applicationsOpening(QUrl(QStringLiteral("https://example.com"))),
              QStringList({surfer}));
    EXPECT_EQ(lookup.applicationsOpening(QUrl(QStringLiteral("mailto:a@b.c"))),
              QStringList({post}));
    EXPECT_EQ(lookup.applicationPath(QStringLiteral("com.post")), post);
    EXPECT_EQ(lookup.applicationPath(QStringLiteral("com.none")), std::nullopt);

    // A new app is found without a restart.
    writeBundle(folder, fixtureApp(QStringLiteral("Later"), QStringLiteral("com.later")));
    EXPECT_TRUE(lookup.applicationPath(QStringLiteral("com.later")).has_value());
}

TEST(LocalFolderWatcherTest, WatchesExistingFoldersAndHearsNewEntries) {
    TempHome home;
    LocalFolderWatcher watcher;
    // A folder that doesn't exist gives null at once, not a watch that waits for it to appear.
    EXPECT_EQ(watcher.watch(home.file(QStringLiteral("missing")), [] {}), nullptr);

    // Declared before the watch, so it is destroyed after it: the callback holds a reference to it
    // for as long as the watch lives.
    int changes = 0;
    const auto watch = watcher.watch(home.path(), [&] { ++changes; });
    ASSERT_NE(watch, nullptr);
    // Creates one folder, but the check asks for more than zero changes, not exactly one, because
    // the system may report a single new entry with several events.
    QDir().mkpath(home.file(QStringLiteral("New.app")));
    // The change arrives as an event of the system, not after a set time.
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }));
}

TEST(LocalDialogsTest, NothingModalWithoutADisplay) {
    // Fatal, because with a display the calls below could open a modal dialog and wait for a user
    // who isn't there.
    ASSERT_TRUE(LocalDialogs::unattended()); // the tests run offscreen
    LocalDialogs dialogs;
    dialogs.alert(QStringLiteral("Message"), QStringLiteral("Details"));
    // Answers as if the user had picked nothing, so callers need no special case for running
    // without a display.
    EXPECT_EQ(dialogs.chooseFile(QStringLiteral("Pick"), {Dialogs::FileKind::image}), std::nullopt);
}
