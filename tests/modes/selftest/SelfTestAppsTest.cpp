#include "modes/selftest/SelfTestApps.h"

#include "core/base/FileIO.h"
#include "core/search/FuzzySearch.h"
#include "platform/local/GioDesktopApps.h"
#include "support/FixtureRoot.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A model fixture whose desktop entries and link associations are read by
/// the real service from the temporary home: entries in the system data
/// folder's "applications", the user's mimeapps.list in "~/.config" and the
/// system's beside its entries; no configuration folder of this machine.
struct DesktopFixture : ModelFixture {
    PlatformScope<DesktopApps> desktop{std::make_shared<GioDesktopApps>()};
    EnvScope configDirs{"XDG_CONFIG_DIRS", home.file(QStringLiteral("etc")).toUtf8()};
    EnvScope currentDesktop{"XDG_CURRENT_DESKTOP", "Test"};

    QString applications() const { return home.file(QStringLiteral("share/applications")); }

    void entry(const QString& id, const QString& name, const QString& categories,
               const QString& types = {}) const {
        write(applications() + QLatin1Char('/') + id + QStringLiteral(".desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n"
                             "Categories=%2\nMimeType=%3\n")
                  .arg(name, categories, types)
                  .toUtf8());
    }
    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(FileIO::writeAtomically(path, text)) << path.toStdString();
    }
};

} // namespace

// The browser is the desktop's default for web links when that entry is
// installed (the user's list over the system's, a missing one passed over),
// else an entry of the WebBrowser category, else the fixture root's Safari.
TEST(SelfTestAppsTest, TheBrowserIsTheDefaultElseAWebBrowserEntryElseTheFixedOne) {
    const char* const defaultIs =
        "[Default Applications]\nx-scheme-handler/https=gone.desktop;org.gnome.Epiphany.desktop;\n";
    const struct {
        const char* name;
        bool browsers; // Firefox and Web installed
        bool safari;   // the Safari bundle installed
        const char* user;
        const char* system;
        SelfTestApps::Browser expected;
    } rows[] = {
        {"the user's default",
         true,
         true,
         defaultIs,
         "[Default Applications]\nx-scheme-handler/https=firefox.desktop\n",
         {"org.gnome.Epiphany", "Web"}},
        {"the system's default; other types do not count",
         true,
         false,
         "[Default Applications]\nx-scheme-handler/http=firefox.desktop\n"
         "text/html=firefox.desktop\n[Added "
         "Associations]\nx-scheme-handler/https=firefox.desktop\n",
         "[Default Applications]\nX-Scheme-Handler/HTTPS=org.gnome.Epiphany.desktop\n",
         {"org.gnome.Epiphany", "Web"}},
        {"no default: the first WebBrowser entry", true, true, "", "", {"firefox", "Firefox"}},
        {"a default that is not installed",
         false,
         true,
         defaultIs,
         "",
         {"com.apple.Safari", "Safari"}},
        {"nothing", false, false, "", "", {"com.apple.Safari", "Safari"}},
    };
    for (const auto& row : rows) {
        DesktopFixture f;
        f.entry(QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("Office;"),
                QStringLiteral("text/plain;"));
        if (row.browsers) {
            f.entry(QStringLiteral("firefox"), QStringLiteral("Firefox"),
                    QStringLiteral("Network;WebBrowser;"),
                    QStringLiteral("text/html;x-scheme-handler/https;"));
            f.entry(QStringLiteral("org.gnome.Epiphany"), QStringLiteral("Web"),
                    QStringLiteral("GNOME;GTK;Network;WebBrowser;"),
                    QStringLiteral("x-scheme-handler/https;"));
        }
        if (row.safari)
            f.install(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"));
        if (*row.user)
            f.write(f.home.file(QStringLiteral(".config/mimeapps.list")), row.user);
        if (*row.system)
            f.write(f.applications() + QStringLiteral("/mimeapps.list"), row.system);
        AppModel& model = f.makeModel();
        model.scanApps();

        EXPECT_EQ(SelfTestApps::browser(model.apps()), row.expected) << row.name;
    }
}

// The typo drops the inner letter nearest the middle and never a space; it
// still finds its browser first among the fixture root's apps and the other
// browsers.
TEST(SelfTestAppsTest, TheTypoOfABrowsersNameRanksThatBrowserFirst) {
    const struct {
        const char* name;
        const char* typo;
    } typos[] = {
        {"Safari", "safri"}, {"Firefox", "firfox"}, {"Web", "wb"},
        {"Ab Cd", "a cd"},   {"Go", "go"},          {"", ""},
    };
    for (const auto& row : typos)
        EXPECT_EQ(SelfTestApps::typo(QString::fromUtf8(row.name)), QString::fromUtf8(row.typo))
            << row.name;

    ModelFixture f;
    ASSERT_TRUE(FixtureRoot::writeSystem(f.home.systemRoot()));
    AppModel& model = f.makeModel();
    model.scanApps();
    std::vector<InstalledApp> apps(model.apps().cbegin(), model.apps().cend());
    apps.push_back({QStringLiteral("firefox"), QStringLiteral("Firefox"), QStringLiteral("f")});
    apps.push_back(
        {QStringLiteral("org.gnome.Epiphany"), QStringLiteral("Web"), QStringLiteral("w")});
    for (const char* id : {"com.apple.Safari", "firefox", "org.gnome.Epiphany"}) {
        const auto browser = std::find_if(apps.cbegin(), apps.cend(), [id](const InstalledApp& a) {
            return a.bundleID == QLatin1String(id);
        });
        ASSERT_NE(browser, apps.cend()) << id;
        const std::vector<InstalledApp> ranked = FuzzySearch::rank(
            apps, SelfTestApps::typo(browser->name), [](const InstalledApp& a) { return a.name; });
        ASSERT_FALSE(ranked.empty()) << id;
        EXPECT_EQ(ranked.front().bundleID, QString::fromLatin1(id));
    }
}
