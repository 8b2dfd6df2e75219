/*
 * Checks which settings program is chosen for a permission pane and how it is started.
 * Permissions::candidates() gives an ordered list for a pane and a set of desktop names;
 * command(), canOpen() and open() then work from the programs installed and the desktop named in
 * XDG_CURRENT_DESKTOP. Later tests set that variable for their own duration and put a fake in
 * place of ProcessRunner, so no real program is started.
 */
#include "system/Permissions.h"

#include "platform/Platform.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Permissions::Command;
using Permissions::Pane;

/// Sets XDG_CURRENT_DESKTOP for one test and puts the old value back.
class DesktopScope {
public:
    // The old state is read in the initialisers, before the body overwrites it. Whether the
    // variable was set is kept apart from its value, since an empty variable and an unset one both
    // read as an empty byte array.
    explicit DesktopScope(const QByteArray& value)
        : had_(qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP")),
          old_(qgetenv("XDG_CURRENT_DESKTOP")) {
        qputenv("XDG_CURRENT_DESKTOP", value);
    }
    ~DesktopScope() {
        if (had_)
            qputenv("XDG_CURRENT_DESKTOP", old_);
        else
            qunsetenv("XDG_CURRENT_DESKTOP");
    }

private:
    bool had_;
    QByteArray old_;
};

const Command gnomeSound{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}};
const Command kdeSound{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}};
const Command kde5Sound{QStringLiteral("systemsettings5"), {QStringLiteral("kcm_pulseaudio")}};
const Command mixer{QStringLiteral("pavucontrol"), {QStringLiteral("--tab=4")}};

TEST(PermissionsTest, EachPaneMapsToTheDesktopsOwnPageOrToNone) {
    struct Row {
        const char* name;
        Pane pane;
        QStringList desktops;
        QList<Command> expected;
    };
    const QStringList allDesktops{"GNOME", "KDE", "XFCE", "X-Cinnamon"};
    // The expected lists are in order of preference. For the microphone the desktop's own page
    // comes first and the mixer last; an entry such as "ubuntu" that matches no known desktop adds
    // nothing.
    const QList<Row> rows{
        {"microphone on GNOME", Pane::microphone, {"ubuntu", "GNOME"}, {gnomeSound, mixer}},
        {"microphone on KDE, any case", Pane::microphone, {"kde"}, {kdeSound, kde5Sound, mixer}},
        {"microphone elsewhere", Pane::microphone, {"XFCE"}, {mixer}},
        {"microphone, no desktop named", Pane::microphone, {}, {mixer}},
        {"GNOME only as a whole entry", Pane::microphone, {"GNOME-Flashback"}, {mixer}},
        // Nothing to grant on this desktop, or nothing a setting changes.
        {"accessibility", Pane::accessibility, allDesktops, {}},
        {"input monitoring", Pane::inputMonitoring, allDesktops, {}},
        {"full disk access", Pane::fullDiskAccess, allDesktops, {}},
        {"speech recognition", Pane::speechRecognition, allDesktops, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Permissions::candidates(row.pane, row.desktops), row.expected);
    }
}

TEST(PermissionsTest, OpensTheFirstInstalledPageWithoutAShell) {
    auto programs = std::make_shared<test::FakePrograms>();
    PlatformScope<ProcessRunner> scope(programs);
    // The variable is a colon-separated list, so this names two desktops, "ubuntu" and "GNOME".
    const DesktopScope desktop("ubuntu:GNOME");

    // GNOME's settings are missing: the mixer serves instead.
    programs->installed = {QStringLiteral("pavucontrol"), QStringLiteral("systemsettings")};
    // KDE's program is installed as well, but it is not a candidate on GNOME, so the choice falls
    // through to the mixer.
    ASSERT_TRUE(Permissions::canOpen(Pane::microphone));
    EXPECT_TRUE(Permissions::open(Pane::microphone));
    ASSERT_EQ(programs->started.size(), 1);
    // The program is started by its full path with its arguments as a separate list, so no shell
    // has to split or quote a command line.
    EXPECT_EQ(programs->started[0].first, QStringLiteral("/usr/bin/pavucontrol"));
    EXPECT_EQ(programs->started[0].second, QStringList{QStringLiteral("--tab=4")});

    // Appended last, yet it wins: the order of the candidates decides, not the order in which
    // programs are installed.
    programs->installed.append(QStringLiteral("gnome-control-center"));
    EXPECT_EQ(
        Permissions::command(Pane::microphone),
        (Command{QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("sound")}}));

    // A program that fails to start is reported.
    programs->starts = false;
    // The program is found as before, but starting it fails, and open() passes that on as false.
    EXPECT_FALSE(Permissions::open(Pane::microphone));
}

TEST(PermissionsTest, WithoutASettingsProgramNothingCanBeOpened) {
    auto programs = std::make_shared<test::FakePrograms>();
    PlatformScope<ProcessRunner> scope(programs);
    const DesktopScope desktop("KDE");
    programs->installed = {QStringLiteral("gnome-control-center")}; // not this desktop's
    for (const Pane pane : {Pane::accessibility, Pane::inputMonitoring, Pane::fullDiskAccess,
                            Pane::microphone, Pane::speechRecognition}) {
        EXPECT_FALSE(Permissions::canOpen(pane));
        EXPECT_FALSE(Permissions::open(pane));
    }
    // open() returned false without even trying to start something.
    EXPECT_TRUE(programs->started.isEmpty());
}

} // namespace
} // namespace velmora
