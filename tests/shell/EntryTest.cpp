/*
 * Pins down how a command line turns into what the program does at start. chooseMode picks one
 * mode from the arguments, snapshotArgument finds the snapshot folder, linkForArgument turns an
 * argument into a link, and isSetupFile tells setup files from other links. Those four are checked
 * with plain tables and need no model. The last test needs a ModelFixture, because openLinks and
 * reopen act on the shared launcher and raise alerts through the fixture's dialogs.
 */
#include "shell/Entry.h"

#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "support/ModelFixture.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = EntryMode::Kind;

// The rows fix the precedence: help beats version, snapshot and self test; snapshot beats self
// test; self test beats "--show". Moving a check in chooseMode changes which row fails, so read
// the row names first.
TEST(EntryTest, ModeIsChosenFromTheArguments) {
    const auto snapshot = [](const char* folder) {
        EntryMode m;
        m.kind = Kind::snapshot;
        m.snapshotFolder = QString::fromUtf8(folder);
        return m;
    };
    const auto selfTest = [](bool ui) {
        EntryMode m;
        m.kind = Kind::selfTest;
        m.ui = ui;
        return m;
    };
    // Leaves kind untouched, so a normal start is whatever kind a fresh EntryMode has.
    const auto normal = [](bool show, QStringList links = {}) {
        EntryMode m;
        m.show = show;
        m.links = links;
        return m;
    };
    // For help and version, where nothing else from the command line may survive: the version row
    // passes a link and "--show", yet the expected mode carries neither.
    const auto only = [](Kind kind) {
        EntryMode m;
        m.kind = kind;
        return m;
    };
    // Options match whole and by exact case. In "case matters", "--Snapshot" is no option, so it
    // does not swallow "x", which stays a link; the unknown words starting with a dash are
    // dropped, as is an empty argument.
    const struct Row {
        const char* name;
        QStringList args; // after the program
        EntryMode mode;
    } rows[] = {
        {"help wins", {"--selftest", "--snapshot", "out", "--help"}, only(Kind::help)},
        {"help before version", {"--version", "--help"}, only(Kind::help)},
        {"version", {"velmora://toggle", "--version", "--show"}, only(Kind::version)},
        {"no short forms", {"-h", "-v", "--Help"}, normal(false)},
        {"nothing", {}, normal(false)},
        {"show", {"--show"}, normal(true)},
        {"snapshot", {"--snapshot", "/tmp/shots"}, snapshot("/tmp/shots")},
        {"snapshot wins", {"--selftest", "--snapshot", "out", "--show"}, snapshot("out")},
        {"snapshot takes the next argument whatever it is",
         {"--snapshot", "--show"},
         snapshot("--show")},
        {"first snapshot counts", {"--snapshot", "a", "--snapshot", "b"}, snapshot("a")},
        {"snapshot last is ignored", {"--show", "--snapshot"}, normal(true)},
        {"snapshot last, self test", {"--selftest", "--snapshot"}, selfTest(false)},
        {"self test", {"--selftest"}, selfTest(false)},
        {"self test with windows", {"--selftest-ui"}, selfTest(true)},
        {"both self tests", {"--selftest", "--selftest-ui"}, selfTest(true)},
        {"self test beats show", {"--show", "--selftest"}, selfTest(false)},
        {"case matters", {"--SHOW", "--SelfTest", "--Snapshot", "x"}, normal(false, {"x"})},
        {"no prefix match", {"--show=1", "--selftests", "--snapshot-dir"}, normal(false)},
        {"links in order, options skipped",
         {"velmora://toggle", "-style", "Setup.velmora", "--show", "", "velmora://OPEN"},
         normal(true, {"velmora://toggle", "Setup.velmora", "velmora://OPEN"})},
    };
    // The program name goes in front because chooseMode skips the first element; without it a row
    // such as {"--show"} would lose its one option.
    for (const Row& row : rows)
        EXPECT_EQ(chooseMode(QStringList{"velmora"} + row.args), row.mode) << row.name;
    // The program itself is never an argument.
    EXPECT_EQ(chooseMode({"--selftest"}), normal(false));
}

// No folder is told apart from a folder by nullopt, and a trailing "--snapshot" counts as none.
// The word after the option is taken unread, so "--selftest" can be a folder name.
TEST(EntryTest, SnapshotFolderFollowsTheFirstSnapshotOption) {
    const struct Row {
        const char* name;
        QStringList args; // after the program
        std::optional<QString> folder;
    } rows[] = {
        {"none", {"--show"}, std::nullopt},
        {"last argument", {"--show", "--snapshot"}, std::nullopt},
        {"plain", {"--snapshot", "out"}, QStringLiteral("out")},
        {"twice: the first counts", {"--snapshot", "a", "--snapshot", "b"}, QStringLiteral("a")},
        {"an option is a folder too", {"--snapshot", "--selftest"}, QStringLiteral("--selftest")},
        {"case matters", {"--Snapshot", "x"}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(snapshotArgument(QStringList{"velmora"} + row.args), row.folder) << row.name;
}

// Text that already is a link passes through unchanged, even with a raw space in it. Other text is
// a path, resolved against the given directory: "../shared/x.velmora" from /home/me gives
// /home/shared/x.velmora. A colon alone does not make a link, as "a:b" shows.
TEST(EntryTest, ArgumentsBecomeLinks) {
    const struct Row {
        const char* argument;
        const char* link;
    } rows[] = {
        {"velmora://Workspace/Deep%20Work?minutes=+5",
         "velmora://Workspace/Deep%20Work?minutes=+5"},
        {"VELMORA:toggle", "VELMORA:toggle"},
        {"https://example.com/a b", "https://example.com/a b"},
        {"Team Setup.velmora", "file:///home/me/Team%20Setup.velmora"},
        {"../shared/x.velmora", "file:///home/shared/x.velmora"},
        {"/tmp/a#b.velmora", "file:///tmp/a%23b.velmora"},
        {"a:b", "file:///home/me/a:b"},
    };
    // The directory is passed in, so the result does not depend on where the tests run. In paths
    // "#" has to become %23, or the rest of the name would be read as a URL fragment.
    for (const Row& row : rows)
        EXPECT_EQ(linkForArgument(QString::fromUtf8(row.argument), QStringLiteral("/home/me")),
                  QString::fromUtf8(row.link))
            << row.argument;
}

// Both conditions must hold: the file scheme and the exact lower-case ending with its dot.
// "velmora" as a bare file name fails for want of the dot.
TEST(EntryTest, OnlyFileUrlsEndingInVelmoraAreSetupFiles) {
    const struct Row {
        const char* link;
        bool setup;
    } rows[] = {
        {"file:///home/me/Team.velmora", true},
        {"file:///home/me/Team%20Setup.velmora", true},
        {"file:///home/me/a.b.velmora", true},
        {"file:///home/me/Team.VELMORA", false},
        {"file:///home/me/Team.Velmora", false},
        {"file:///home/me/Team.velmora.json", false},
        {"file:///home/me/Team.velmoratheme", false},
        {"file:///home/me/velmora", false},
        {"velmora://workspace/Team.velmora", false},
        {"https://example.com/Team.velmora", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isSetupFile(QString::fromUtf8(row.link)), row.setup) << row.link;
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// The launcher is shared, so each step starts from the visibility the step before left behind;
// reordering them changes the expected values.
TEST(EntryTest, LinksGoToTheSetupImportOrTheRouterAndASecondStartToggles) {
    test::ModelFixture f;
    f.makeModel();
    LauncherController& launcher = LauncherController::shared();

    // A setup file goes to the import (which reports that it cannot read
    // it); the same name in other letters goes to the router, which ignores it.
    const QString missing = f.home.file(QStringLiteral("Team.velmora"));
    openLinks({QUrl::fromLocalFile(missing).toString(),
               QUrl::fromLocalFile(f.home.file(QStringLiteral("Team.VELMORA"))).toString()});
    // One alert for two links: the second link raised none.
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts.first().message, QStringLiteral("That isn't a velmora setup file"));
    EXPECT_FALSE(launcher.isShown());

    // The order matters here: toggle first would show the launcher and search would then leave it
    // shown.
    openLinks({QStringLiteral("velmora://search?q=x"), QStringLiteral("velmora://toggle")});
    EXPECT_FALSE(launcher.isShown()); // in order: shown by search, hidden by toggle

    // With no links, false toggles the launcher and true shows it, which is why two calls with
    // true in a row still leave it shown.
    reopen(false, {});
    EXPECT_TRUE(launcher.isShown());
    reopen(false, {});
    EXPECT_FALSE(launcher.isShown());
    reopen(true, {});
    reopen(true, {});
    EXPECT_TRUE(launcher.isShown());
    reopen(false, {QStringLiteral("velmora://search?q=mail")}); // links only, no toggle
    EXPECT_TRUE(launcher.isShown());
    EXPECT_EQ(launcher.state().query(), QStringLiteral("mail"));
}

} // namespace
} // namespace velmora
