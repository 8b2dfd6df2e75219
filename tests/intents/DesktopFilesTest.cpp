// The ready-made shortcuts, the application entry built from them, and the
// files that make the desktop's search reach the app.

#include "intents/DesktopFiles.h"

#include "core/base/FileIO.h"
#include "intents/VelmoraShortcuts.h"
#include "support/TestSupport.h"
#include "support/Wait.h"
#include "ui/AppIcon.h"

// GIO's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;

namespace {

// A missing or unreadable file reads as the empty string. A comparison then fails with both texts
// shown instead of dereferencing an empty optional, and a file another program has yet to create
// can be polled.
QString text(const QString& path) {
    return QString::fromUtf8(FileIO::read(path).value_or(QByteArray()));
}

} // namespace

// The intent is compared by its index in the variant, so the numbers 0 to 5 in the table also pin
// the order of the variant's alternatives. Reordering those fails here even when the shortcuts
// themselves stay the same.
TEST(DesktopFilesTest, SixShortcutsInOrderWithTheirTexts) {
    const QList<AppShortcut> shortcuts = VelmoraShortcuts::appShortcuts();
    // Fatal, because the loop below indexes six shortcuts and a shorter list would be read past
    // its end.
    ASSERT_EQ(shortcuts.size(), 6);
    const struct {
        std::size_t intent;
        const char* title;
        const char* image;
        int phrases;
        const char* action; // empty: reached through the bus and the command line
    } rows[] = {
        {0, "Show velmora", "square.grid.3x3", 2, "show"},
        {1, "Open Workspace", "rectangle.3.group", 4, ""},
        {2, "Focus Session", "timer", 2, ""},
        {3, "Close Workspace", "xmark.circle", 1, "close-workspace"},
        {4, "Ask velmora", "sparkles", 2, "ask"},
        {5, "Time Machine", "clock.arrow.circlepath", 2, "time-machine"},
    };
    for (int i = 0; i < 6; ++i) {
        const AppShortcut& s = shortcuts[i];
        EXPECT_EQ(s.intent.index(), rows[i].intent) << i;
        EXPECT_EQ(s.shortTitle, QString::fromUtf8(rows[i].title)) << i;
        EXPECT_EQ(s.systemImage, QString::fromUtf8(rows[i].image)) << i;
        EXPECT_EQ(s.phrases.size(), rows[i].phrases) << i;
        // A shortcut without a desktop action is compared as an empty string, which lets one
        // column of the table cover both kinds.
        EXPECT_EQ(s.desktopAction ? s.desktopAction->id : QString(),
                  QString::fromUtf8(rows[i].action))
            << i;
    }
    // The placeholders in braces belong to the stored phrase: it is compared literally, before a
    // workspace or application name has been filled in.
    EXPECT_EQ(shortcuts[1].phrases.first(),
              QStringLiteral("Open my {workspace} workspace in {applicationName}"));
    EXPECT_EQ(shortcuts[4].phrases.last(),
              QStringLiteral("Set up my computer with {applicationName}"));
    // Made from its defaults: a focus session of 25 minutes in a workspace
    // still to be named.
    const auto& focus = std::get<StartFocusSessionIntent>(shortcuts[2].intent);
    EXPECT_EQ(focus.minutes, 25);
    EXPECT_FALSE(focus.workspace);
}

// The entry is judged by GIO's own parser and launcher rather than by its text. First its keys and
// actions are read back, then two actions and one link are started for real, with a small shell
// script standing in for the app and logging what it was given.
TEST(DesktopFilesTest, TheEntryReadsBackThroughGioAndItsActionsRunTheirLinks) {
    test::TempHome home;
    // A program with a space and a quote in its path, which records the
    // arguments it is started with.
    const QString program = home.file(QStringLiteral("my \"apps\"/velmora"));
    const QString log = home.file(QStringLiteral("started.txt"));
    // "$*" joins the arguments of one start into one line, and >> appends, so several starts share
    // the log without wiping each other's lines. The log's path sits in single quotes, so it must
    // not contain one itself.
    ASSERT_TRUE(FileIO::writeAtomically(
        program, ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log + "'\n").toUtf8()));
    // The shell has to read the script as well as execute it, so both permissions are set. GIO
    // also refuses to load an entry whose Exec program it cannot find as an executable, so this
    // must come before the entry is loaded.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString entry = home.file(DesktopFiles::entryName());
    ASSERT_TRUE(FileIO::writeAtomically(entry, DesktopFiles::entryText(program).toUtf8()));

    // GIO hands over a new reference. The deleter drops it on every way out, including the early
    // return of a failed ASSERT.
    std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> info(
        g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData()), g_object_unref);
    // Null when GIO rejects the entry, for example when the quoting of the program's path in Exec
    // does not parse.
    ASSERT_NE(info, nullptr);
    // Only a checked cast: app borrows the object held by info, takes no reference of its own and
    // must not be unreferenced.
    GAppInfo* app = G_APP_INFO(info.get());
    EXPECT_STREQ(g_app_info_get_name(app), "velmora");
    EXPECT_TRUE(g_app_info_should_show(app));
    // GIO answers yes only if Exec has a %u or %U field, without which a link could not be passed
    // to the program.
    EXPECT_TRUE(g_app_info_supports_uris(app));
    // The caller owns this copy and frees it below. A missing key gives null, which both
    // EXPECT_STREQ and g_free accept.
    gchar* mime = g_desktop_app_info_get_string(info.get(), "MimeType");
    EXPECT_STREQ(mime, "x-scheme-handler/velmora;application/x-velmora-setup;");
    g_free(mime);
    // This array ends with a null pointer and belongs to info, so it is walked but not freed,
    // unlike the action names fetched in the loop.
    const gchar* const* actions = g_desktop_app_info_list_actions(info.get());
    QStringList ids;
    QStringList names;
    for (int i = 0; actions && actions[i]; ++i) {
        ids << QString::fromUtf8(actions[i]);
        gchar* name = g_desktop_app_info_get_action_name(info.get(), actions[i]);
        names << QString::fromUtf8(name);
        g_free(name);
    }
    // These are the shortcuts with an action id, in the order of the shortcut list. Open Workspace
    // and Focus Session have none and so do not appear.
    EXPECT_EQ(ids, QStringList({"show", "close-workspace", "ask", "time-machine"}));
    EXPECT_EQ(names,
              QStringList({"Show velmora", "Close Workspace", "Ask velmora", "Time Machine"}));

    // Launching an action returns nothing, so a failed start shows only as a line absent from the
    // log.
    for (const char* action : {"close-workspace", "time-machine"})
        g_desktop_app_info_launch_action(info.get(), action, nullptr);
    // A one-element list built on the stack: data, next, previous. GIO takes data as a non-const
    // pointer, hence the cast, and leaves the list to the caller, so nothing is freed.
    GList uris{const_cast<char*>("velmora://workspace/Writing"), nullptr, nullptr};
    ASSERT_TRUE(g_app_info_launch_uris(app, &uris, nullptr, nullptr));
    const QStringList expected{"velmora://close", "velmora://time-machine",
                               "velmora://workspace/Writing"};
    // The launches return without waiting for the started processes, so the log is polled. The
    // wait ends at three lines or more, which lets an unexpected fourth start reach the comparison
    // and fail it.
    QStringList started;
    test::waitUntil([&] {
        started = text(log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return started.size() >= expected.size();
    });
    // The three processes run side by side and may log in any order. The expected list is already
    // in sorted order, so sorting the log makes the two comparable.
    started.sort();
    EXPECT_EQ(started, expected);
}

// One install is followed through every file it leaves in the user's and the system's data
// folders, then repeated to show that it settles. The older entry is planted first, since its
// removal is part of the install.
TEST(DesktopFilesTest, InstallWritesTheEntryThePluginAndTheProviderAndRetiresTheOlderEntry) {
    test::TempHome home;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString older = QDir(data).filePath(QStringLiteral("applications/velmora.desktop"));
    // This entry has the app's program in Exec and claims its link scheme. The one planted near
    // the end shares only the file name and the start of the Name, and has to survive.
    ASSERT_TRUE(FileIO::writeAtomically(older, "[Desktop Entry]\nType=Application\nName=Velmora\n"
                                               "Exec=/x/velmora %u\nNoDisplay=true\n"
                                               "MimeType=x-scheme-handler/velmora;\n"));
    // Collects one line per step. It is also printed when an assertion fails, as the return value
    // alone does not say which step went wrong.
    QStringList report;
    ASSERT_TRUE(DesktopFiles::install(QStringLiteral("/opt/velmora/velmora"), &report))
        << report.join('\n').toStdString();
    const QString entry =
        QDir(data).filePath(QStringLiteral("applications/com.zorvane.velmora.desktop"));
    // Compared with entryText() for the same program path, so the entry's wording is not repeated
    // here. What that text means to the desktop is checked through GIO in the test above.
    EXPECT_EQ(text(entry), DesktopFiles::entryText(QStringLiteral("/opt/velmora/velmora")));
    EXPECT_TRUE(text(entry).contains(QStringLiteral("\nIcon=com.zorvane.velmora\n")));
    // The icon the entry names, in the user's icon theme.
    const auto icon = FileIO::read(
        QDir(data).filePath(QStringLiteral("icons/hicolor/scalable/apps/com.zorvane.velmora.svg")));
    ASSERT_TRUE(icon);
    EXPECT_EQ(*icon, AppIcon::svg());
    // Checked apart from the comparison above, which would also hold if both sides were empty. An
    // XML declaration is valid only at the very first byte.
    EXPECT_TRUE(icon->startsWith("<?xml"));
    // Left in place, the older entry would go on claiming the same link scheme beside the new one.
    EXPECT_FALSE(QFile::exists(older));
    const QString plugin =
        QDir(data).filePath(QStringLiteral("krunner/dbusplugins/com.zorvane.velmora.desktop"));
    // The newline at the end of the searched text makes the value stop there, so a longer service
    // name or path that merely begins this way does not pass.
    EXPECT_TRUE(
        text(plugin).contains(QStringLiteral("X-Plasma-DBusRunner-Service=com.zorvane.velmora\n")));
    EXPECT_TRUE(
        text(plugin).contains(QStringLiteral("X-Plasma-DBusRunner-Path=/com/zorvane/velmora\n")));
    // The system data folders of the test are writable, so the provider goes
    // into the first of them.
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':')).first();
    const QString provider = QDir(system).filePath(
        QStringLiteral("gnome-shell/search-providers/com.zorvane.velmora.search-provider.ini"));
    // The whole file is compared, so an added, missing or reordered key fails. GNOME Shell uses
    // BusName and ObjectPath to reach the running app, and they have to agree with what the app
    // serves on the bus.
    EXPECT_EQ(text(provider), QStringLiteral("[Shell Search Provider]\n"
                                             "DesktopId=com.zorvane.velmora.desktop\n"
                                             "BusName=com.zorvane.velmora\n"
                                             "ObjectPath=/com/zorvane/velmora\n"
                                             "Version=2\n"));
    // velmora opens its setup files and links.
    const QString mimeapps = home.file(QStringLiteral(".config/mimeapps.list"));
    EXPECT_EQ(text(mimeapps),
              QStringLiteral("[Default Applications]\n"
                             "x-scheme-handler/velmora=com.zorvane.velmora.desktop;\n"
                             "application/x-velmora-setup=com.zorvane.velmora."
                             "desktop;\n"));
    // The setup file's type is taken into the desktop's MIME database.
    const QString mime = QDir(data).filePath(QStringLiteral("mime"));
    EXPECT_TRUE(QFile::exists(mime + QStringLiteral("/packages/com.zorvane.velmora.xml")));
    // globs2 is generated by update-mime-database. Without that tool only the package file checked
    // above can be expected. Lines in globs2 begin with a weight, which is why the type and
    // pattern are searched for rather than a whole line compared.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(text(mime + QStringLiteral("/globs2"))
                        .contains(QStringLiteral("application/x-velmora-setup:*.velmora")));
    }
    // Every step has its line: the files, the tools and the default handler.
    for (const QString& subject :
         {QStringLiteral("com.zorvane.velmora.svg: written"), entry + QStringLiteral(": written"),
          QStringLiteral("update-desktop-database"), QStringLiteral("update-mime-database"),
          mimeapps + QStringLiteral(": velmora opens x-scheme-handler/velmora and "
                                    "application/x-velmora-setup"),
          plugin + QStringLiteral(": written"), provider + QStringLiteral(": written")})
        EXPECT_EQ(report.filter(subject).size(), 1) << subject.toStdString() << "\n"
                                                    << report.join('\n').toStdString();

    // A second run changes nothing; a "velmora.desktop" of another program
    // is left alone.
    ASSERT_TRUE(FileIO::writeAtomically(older, "[Desktop Entry]\nName=Velmora Notes\n"));
    // Emptied so that the count below sees only lines of the second run.
    report.clear();
    // The program path has to be the same as before. It is written into the entry, so another path
    // would change that file.
    ASSERT_TRUE(DesktopFiles::install(QStringLiteral("/opt/velmora/velmora"), &report));
    // Six files have been looked at above: icon, entry, KRunner plugin, search provider,
    // mimeapps.list and MIME package.
    EXPECT_EQ(report.filter(QStringLiteral(": unchanged")).size(), 6)
        << report.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(older));
}

// The issue this fixes: after the install step alone, `gio open my.velmora`
// found no application for the file, which the desktop took for plain text.
TEST(DesktopFilesTest, AfterTheInstallStepTheDesktopOpensSetupFilesAndLinksWithVelmora) {
    // gio gives the answers, and update-mime-database turns the installed package into the
    // database that gio looks types up in.
    VELMORA_REQUIRE_PROGRAMS("gio", "update-mime-database");
    test::TempHome home;
    const QString program = home.file(QStringLiteral("bin/velmora"));
    // Never run here, but it has to exist and be executable: GIO ignores an entry whose program it
    // cannot find, so a made-up path such as the one in the other tests would leave the types
    // without an application.
    ASSERT_TRUE(FileIO::writeAtomically(program, "#!/bin/sh\n"));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList report;
    ASSERT_TRUE(DesktopFiles::install(program, &report)) << report.join('\n').toStdString();
    // The content would pass for plain text, so only the file name's ending can lead to the
    // velmora type.
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral("my.velmora")), "{}"));

    // Runs gio to its end and returns what it wrote to standard output. A run that does not finish
    // in time is recorded as a failure, and the caller still gets the output so far.
    const auto gio = [](const QStringList& arguments) {
        QProcess process;
        // Taken from the test's present environment, so gio sees the same data and config folders
        // as the install did. The two language variables keep its output untranslated, since it is
        // matched as text.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.start(QStandardPaths::findExecutable(QStringLiteral("gio")), arguments);
        EXPECT_TRUE(process.waitForFinished(test::kWaitMs));
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_TRUE(
        gio({QStringLiteral("info"), QStringLiteral("--attributes=standard::content-type"),
             home.file(QStringLiteral("my.velmora"))})
            .contains(QStringLiteral("standard::content-type: application/x-velmora-setup")));
    for (const char* type : {"application/x-velmora-setup", "x-scheme-handler/velmora"}) {
        // gio prints the default application after a colon on the same line, and lists the
        // registered ones on lines of their own. Matching the colon therefore accepts velmora only
        // as the default, not as one candidate among several.
        const QString answer = gio({QStringLiteral("mime"), QString::fromLatin1(type)});
        EXPECT_TRUE(answer.contains(QStringLiteral(": com.zorvane.velmora.desktop\n")))
            << type << ": " << answer.toStdString();
    }
}

// withDefaultHandler() works on the bytes of a mimeapps.list and touches no file, so each row
// gives a list before and after. The types are listed in the order in which missing keys are
// added.
TEST(DesktopFilesTest, TheDefaultHandlerIsPutFirstAndTheRestOfTheListKept) {
    const QStringList types{QStringLiteral("x-scheme-handler/velmora"),
                            QStringLiteral("application/x-velmora-setup")};
    const QString entry = QStringLiteral("v.desktop");
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } rows[] = {
        {"empty", "",
         "[Default Applications]\nx-scheme-handler/velmora=v.desktop;\n"
         "application/x-velmora-setup=v.desktop;\n"},
        {"other groups and comments kept; the group added at the end",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n",
         "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/velmora=v.desktop;\napplication/x-velmora-setup=v.desktop;\n"},
        {"another handler stays after it; new keys go before the blank line",
         "[Default Applications]\ntext/html=firefox.desktop\n"
         "application/x-velmora-setup = other.desktop;v.desktop;\n\n[Removed Associations]\n"
         "image/png=gimp.desktop;\n",
         "[Default Applications]\ntext/html=firefox.desktop\n"
         "application/x-velmora-setup=v.desktop;other.desktop;\n"
         "x-scheme-handler/velmora=v.desktop;\n\n[Removed Associations]\n"
         "image/png=gimp.desktop;\n"},
        {"already so: the same bytes; a last line without a newline gets one",
         "[Default Applications]\nx-scheme-handler/velmora=v.desktop;\n"
         "application/x-velmora-setup=v.desktop;",
         "[Default Applications]\nx-scheme-handler/velmora=v.desktop;\n"
         "application/x-velmora-setup=v.desktop;\n"},
    };
    // In the third row "other.desktop;v.desktop;" becomes "v.desktop;other.desktop;": the entry
    // moves to the front without being doubled, and the spaces around the equals sign go. The
    // scheme had no key, so its line is added at the end of the group, ahead of the blank line.
    for (const auto& row : rows) {
        const auto after = DesktopFiles::withDefaultHandler(row.before, types, entry);
        ASSERT_TRUE(after) << row.name;
        EXPECT_EQ(QString::fromUtf8(*after), QString::fromUtf8(row.after)) << row.name;
        // Feeding the result back in must give the same bytes, or each install would rewrite the
        // user's file. The optionals are compared whole, so a second call that returns nothing
        // fails too.
        EXPECT_EQ(DesktopFiles::withDefaultHandler(*after, types, entry), after) << row.name;
    }
    // The two last bytes are not valid UTF-8. No value comes back, even though the group header
    // before them is readable, so there is nothing a caller could write over the file.
    EXPECT_FALSE(
        DesktopFiles::withDefaultHandler("[Default Applications]\n\xff\xfe", types, entry));
}

// Both cases leave the file as it was but end differently: a link counts as a success with a note
// in the report, a file that is not text makes install() return false.
TEST(DesktopFilesTest, ALinkedOrUnreadableMimeappsListIsLeftAlone) {
    test::TempHome home;
    const QString mimeapps = home.file(QStringLiteral(".config/mimeapps.list"));
    const QString kept = home.file(QStringLiteral("dotfiles/mimeapps.list"));
    ASSERT_TRUE(
        FileIO::writeAtomically(kept, "[Default Applications]\ntext/html=firefox.desktop\n"));
    // QFile::link does not create the folder for the link. Its first argument is the existing file
    // and its second the link to be made.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral(".config"))));
    ASSERT_TRUE(QFile::link(kept, mimeapps));
    QStringList report;
    EXPECT_TRUE(DesktopFiles::install(QStringLiteral("/opt/velmora/velmora"), &report));
    // Checked as well as the content, because replacing the path by a renamed new file would leave
    // the target untouched and still destroy the link.
    EXPECT_TRUE(QFileInfo(mimeapps).isSymLink());
    EXPECT_EQ(text(kept), QStringLiteral("[Default Applications]\ntext/html=firefox.desktop\n"));
    EXPECT_EQ(report.filter(mimeapps + QStringLiteral(": not changed, it is a link")).size(), 1)
        << report.join('\n').toStdString();

    // Not text: not rewritten, and the step fails.
    ASSERT_TRUE(QFile::remove(mimeapps));
    // The space after \xfe matters: a hex escape takes in every hex digit that follows it.
    const QByteArray binary("\xff\xfe not text");
    ASSERT_TRUE(FileIO::writeAtomically(mimeapps, binary));
    report.clear();
    EXPECT_FALSE(DesktopFiles::install(QStringLiteral("/opt/velmora/velmora"), &report));
    // Compared as an optional, so a file that was deleted fails as surely as one that was
    // rewritten.
    EXPECT_EQ(FileIO::read(mimeapps), binary);
    EXPECT_EQ(
        report.filter(mimeapps + QStringLiteral(": not changed, it is not a text file")).size(), 1);
}

// The provider goes into a system folder, which an ordinary user often cannot write. Failing there
// must not fail the install, but the report has to say where the file belongs.
TEST(DesktopFilesTest, TheProviderThatCannotBeInstalledIsNamedWithItsPlace) {
    test::TempHome home;
    // A folder below a plain file cannot be made, not even by root.
    const QString blocked = home.file(QStringLiteral("plain-file/share"));
    ASSERT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral("plain-file")), "x"));
    // The variable is restored by hand, so nothing between the two changes may leave the test
    // early. That is why the result is kept in ok and checked only after the old value is back.
    const QByteArray old = qgetenv("XDG_DATA_DIRS");
    // The blocked folder is the only one in the list, which leaves no second system folder for the
    // provider to go to.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(blocked));
    QStringList report;
    const bool ok = DesktopFiles::install(QStringLiteral("/opt/velmora/velmora"), &report);
    qputenv("XDG_DATA_DIRS", old);
    EXPECT_TRUE(ok); // the user's own files were written
    // Fatal, since last() must not be called on an empty list.
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(
        report.last().contains(QDir(blocked).filePath(DesktopFiles::gnomeProviderRelativePath())))
        << report.last().toStdString();
}
