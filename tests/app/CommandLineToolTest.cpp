/*
 * Checks the shell command that CommandLineTool installs by running it as a real process in a
 * temporary home and looking at its exit status, its output and the links it opens. ScriptRun
 * writes a small recorder program, and ShimPrograms names that recorder as the system's opener, so
 * links end up in a text file and not on the desktop. The order matters: the home comes first,
 * then the recorder, then the platform scope, and the install last, so that the script is made
 * while the replaced opener is in force.
 */
#include "app/CommandLineTool.h"
#include "core/base/FileIO.h"
#include "platform/Platform.h"
#include "platform/SystemPrograms.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Runs the installed script with a shim opener that records each link.
class ScriptRun {
public:
    explicit ScriptRun(const test::TempHome& home) : home_(home) {
        shim_ = home.file(QStringLiteral("bin/record-open"));
        log_ = home.file(QStringLiteral("opened.txt"));
        // The recorder appends its first argument as one line, so several links opened in one run
        // would all show up. The log path stands in single quotes, which lets it contain spaces
        // but not a single quote.
        EXPECT_TRUE(FileIO::writeAtomically(
            shim_, ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n").toUtf8()));
        // Without the execute permission the recorder could not be started, and no link would be
        // logged.
        QFile::setPermissions(shim_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    struct Result {
        int status;
        QString out;
        QStringList opened;
    };

    // The old log is removed first, so the result holds this run's links only. No log afterwards
    // means that nothing was opened and gives an empty list. The log is read as soon as the script
    // ends, so the recorder must have finished by then.
    Result run(const QStringList& args) const {
        QFile::remove(log_);
        QProcess p;
        p.start(CommandLineTool::cliPath(), args);
        p.waitForFinished(test::kWaitMs);
        const auto log = FileIO::read(log_);
        QStringList opened =
            log ? QString::fromUtf8(*log).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList();
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), opened};
    }

    QString shim() const { return shim_; }

private:
    const test::TempHome& home_;
    QString shim_;
    QString log_;
};

// Replaces the opener alone; everything else is inherited from SystemPrograms.
class ShimPrograms : public SystemPrograms {
public:
    explicit ShimPrograms(QString path) : path_(std::move(path)) {}
    QString opener() const override { return path_; }

private:
    QString path_;
};

} // namespace

TEST(CommandLineToolTest, InstallsAnExecutableScriptTwice) {
    test::TempHome home;
    QString error;
    ASSERT_TRUE(CommandLineTool::install(&error)) << error.toStdString();
    // The second install meets the file left by the first and must replace it without an error.
    ASSERT_TRUE(CommandLineTool::install(&error)) << error.toStdString();
    EXPECT_EQ(CommandLineTool::cliPath(), home.file(QStringLiteral(".local/bin/velmora")));
    const auto perms = QFile::permissions(CommandLineTool::cliPath());
    EXPECT_TRUE(perms.testFlag(QFileDevice::ExeOwner) && perms.testFlag(QFileDevice::ExeOther));
    // Anyone may run the script, but only its owner may be able to change it.
    EXPECT_FALSE(perms.testFlag(QFileDevice::WriteGroup) ||
                 perms.testFlag(QFileDevice::WriteOther));
    const QString text = QString::fromUtf8(FileIO::read(CommandLineTool::cliPath()).value());
    EXPECT_TRUE(text.startsWith(QStringLiteral("#!/bin/sh\n")));
    // The closing word of the shell's case statement shows that the script was written to its end;
    // no newline follows it.
    EXPECT_TRUE(text.endsWith(QStringLiteral("esac")));
}

TEST(CommandLineToolTest, InstallFailsWhenTheFolderCannotBeMade) {
    test::TempHome home;
    // A file where the folder must go.
    EXPECT_TRUE(FileIO::writeAtomically(home.file(QStringLiteral(".local/bin")), "x"));
    QString error;
    EXPECT_FALSE(CommandLineTool::install(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CommandLineToolTest, VerbsOpenTheirLinks) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        VELMORA_MISSING(QStringLiteral("/usr/bin/python3 is not installed"));
    test::TempHome home;
    ScriptRun script(home);
    PlatformScope<SystemPrograms> programs(std::make_shared<ShimPrograms>(script.shim()));
    QString error;
    ASSERT_TRUE(CommandLineTool::install(&error));

    // No argument and one empty argument both mean open. ws and search join their words with a
    // space, while focus takes the first as the name and the second as minutes, 25 if absent. It
    // does not check for a number, so Deep Work in two words gives minutes=Work.
    const struct Row {
        QStringList args;
        // The expected text is percent-encoded UTF-8: é is the bytes C3 A9 and becomes %C3%A9, a
        // space becomes %20, and a slash in a search stays as it is.
        const char* link;
    } rows[] = {
        {{}, "velmora://open"},
        {{QString()}, "velmora://open"},
        {{QStringLiteral("show"), QStringLiteral("ignored")}, "velmora://open"},
        {{QStringLiteral("toggle")}, "velmora://toggle"},
        {{QStringLiteral("close")}, "velmora://close"},
        {{QStringLiteral("settings")}, "velmora://settings"},
        {{QStringLiteral("ws"), QStringLiteral("Deep"), QStringLiteral("Work")},
         "velmora://workspace/Deep%20Work"},
        {{QStringLiteral("focus"), QStringLiteral("Deep Work")},
         "velmora://focus-session/Deep%20Work?minutes=25"},
        {{QStringLiteral("focus"), QStringLiteral("Deep"), QStringLiteral("Work")},
         "velmora://focus-session/Deep?minutes=Work"},
        {{QStringLiteral("focus"), QStringLiteral("Coding"), QStringLiteral("50")},
         "velmora://focus-session/Coding?minutes=50"},
        {{QStringLiteral("search"), QStringLiteral("a/b")}, "velmora://search?q=a/b"},
        {{QStringLiteral("search"), QStringLiteral("café")}, "velmora://search?q=caf%C3%A9"},
        {{QStringLiteral("search")}, "velmora://search?q="},
        {{QStringLiteral("search"), QStringLiteral("$(touch x)"), QStringLiteral("'`")},
         "velmora://search?q=%24%28touch%20x%29%20%27%60"},
        {{QStringLiteral("layout"), QStringLiteral("Work")}, "velmora://layout/Work"},
        {{QStringLiteral("ask"), QStringLiteral("set me up")}, "velmora://ask?q=set%20me%20up"},
        {{QStringLiteral("tm")}, "velmora://time-machine"},
        {{QStringLiteral("time-machine")}, "velmora://time-machine"},
    };
    for (const Row& row : rows) {
        const auto result = script.run(row.args);
        EXPECT_EQ(result.status, 0) << row.link;
        // Comparing the whole list also proves that a run opens exactly one link.
        EXPECT_EQ(result.opened, QStringList{QString::fromUtf8(row.link)})
            << row.args.join(u' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("x"))));
}

TEST(CommandLineToolTest, UnknownVerbPrintsUsageAndWorkspacesListsNames) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        VELMORA_MISSING(QStringLiteral("/usr/bin/python3 is not installed"));
    test::TempHome home;
    ScriptRun script(home);
    PlatformScope<SystemPrograms> programs(std::make_shared<ShimPrograms>(script.shim()));
    ASSERT_TRUE(CommandLineTool::install(nullptr));

    // Verbs are matched by case, so "Open" is unknown although "open" is a verb. The usage goes to
    // standard output, with status 2 and no link opened.
    const auto usage = script.run({QStringLiteral("Open")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.opened.isEmpty());
    EXPECT_EQ(usage.out,
              QStringLiteral("usage: velmora [open|toggle|close|settings|search <text>|ask "
                             "<text>|workspace <name>|focus <name> [minutes]|layout "
                             "<name>|time-machine|workspaces|focus-filter [--folder <name>]... "
                             "[--workspace <name>]... [--only <name>]]\n"));

    // This run must come before the file is written below, as it covers a home without saved
    // workspaces.
    EXPECT_EQ(script.run({QStringLiteral("workspaces")}).out, QString()); // no file: nothing
    EXPECT_TRUE(
        FileIO::writeAtomically(home.file(QStringLiteral(".local/share/velmora/workspaces.json")),
                                R"([{"name":"Deep Work"},{"name":"Café"}])"));
    const auto listed = script.run({QStringLiteral("workspaces")});
    EXPECT_EQ(listed.status, 0);
    // Names come out in file order, one per line, with é as plain UTF-8 and not as an escape.
    EXPECT_EQ(listed.out, QStringLiteral("Deep Work\nCafé\n"));
}
