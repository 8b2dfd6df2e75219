// Purpose search and Ask on a desktop of ordinary packaged apps: what their
// entries declare (GenericName, Categories, Keywords) says what they are for.

#include "app/AppModel.h"

#include "core/ask/AskFallback.h"
#include "core/ask/AskModelTools.h"
#include "core/base/FileIO.h"
#include "platform/local/GioDesktopApps.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kMousepad = QStringLiteral("org.xfce.mousepad");
const QString kMousepadSettings = QStringLiteral("org.xfce.mousepad-settings");
const QString kPluma = QStringLiteral("pluma");
const QString kGedit = QStringLiteral("org.gnome.gedit");
const QString kGeany = QStringLiteral("geany");
const QString kVim = QStringLiteral("vim");
const QString kFirefox = QStringLiteral("firefox-esr");
const QString kThunderbird = QStringLiteral("thunderbird");
const QString kGimp = QStringLiteral("gimp");
const QString kEvince = QStringLiteral("org.gnome.Evince");
const QString kRistretto = QStringLiteral("org.xfce.ristretto");
const QString kXterm = QStringLiteral("xterm");

/// The model with the desktop entries of tests/fixtures/applications in the
/// system's applications folder, read by the real service, and a program of
/// each name their Exec and TryExec lines run on the PATH.
struct DesktopFixture : ModelFixture {
    PlatformScope<DesktopApps> desktop{std::make_shared<GioDesktopApps>()};
    EnvScope path{"PATH", home.file(QStringLiteral("bin")).toUtf8()};
    EnvScope all{"LC_ALL", "C.UTF-8"};
    EnvScope desktopName{"XDG_CURRENT_DESKTOP", std::nullopt};
    std::optional<EnvScope> language;

    explicit DesktopFixture(const char* languages = "C") {
        language.emplace("LANGUAGE", languages);
        const QDir fixtures(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/applications"));
        const QString applications = home.file(QStringLiteral("share/applications"));
        QDir().mkpath(applications);
        QDir().mkpath(home.file(QStringLiteral("bin")));
        for (const QString& name : fixtures.entryList({QStringLiteral("*.desktop")}))
            EXPECT_TRUE(QFile::copy(fixtures.filePath(name), applications + '/' + name))
                << name.toStdString();
        for (const char* program : {"mousepad", "pluma", "gedit", "geany", "vim", "firefox-esr",
                                    "thunderbird", "gimp-2.10", "evince", "ristretto", "xterm"}) {
            const QString file = home.file(QStringLiteral("bin/") + QString::fromUtf8(program));
            EXPECT_TRUE(FileIO::writeAtomically(file, "#!/bin/sh\n"));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner);
        }
        start();
        EXPECT_EQ(model().apps().size(), 12);
    }
};

} // namespace

TEST(DesktopPurposeTest, PurposeSearchReadsGenericNamesCategoriesAndKeywords) {
    DesktopFixture f;
    const struct {
        const char* query;
        QStringList found;
    } rows[] = {
        // GenericName, the TextEditor category and Keywords; the editor's
        // settings dialog last, though its name holds both words.
        {"text editor", {kGeany, kGedit, kMousepad, kPluma, kVim, kMousepadSettings}},
        {"writing", {kGedit, kMousepad, kPluma, kVim}},
        {"code", {kGeany, kPluma}},
        {"web browser", {kFirefox}},
        {"email", {kThunderbird}},
        {"edit photos", {kGimp}},
        {"pdf", {kEvince}},
        {"terminal", {kXterm}},
        {"settings", {kMousepadSettings}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(f.model().purposeSearch(QString::fromUtf8(row.query), {}), row.found)
            << row.query;
}

TEST(DesktopPurposeTest, PurposeWordsFollowTheUsersLanguage) {
    DesktopFixture f("de");
    // Mousepad, Pluma and Vim say "Texteditor" in German, and so does the
    // name of Mousepad's settings dialog, which comes last; gedit has no
    // German generic name; Mousepad's German keywords hold "Schreiben".
    EXPECT_EQ(f.model().purposeSearch(QStringLiteral("Texteditor"), {}),
              QStringList({kMousepad, kPluma, kVim, kMousepadSettings}));
    EXPECT_EQ(f.model().purposeSearch(QStringLiteral("schreiben"), {}), QStringList({kMousepad}));
    EXPECT_EQ(f.model().name(kMousepadSettings), QStringLiteral("Einstellungen des Texteditors"));
    // The settings dialog is told by its category in every language.
    EXPECT_TRUE(f.model().settingsDialogs().contains(kMousepadSettings));
}

TEST(DesktopPurposeTest, KeywordPlannerTemplatesFindTheInstalledApps) {
    DesktopFixture f;
    const QList<AskApp> apps = f.model().askApps();
    const struct {
        const char* question;
        const char* name; // empty: no plan
        QStringList apps;
    } rows[] = {
        {"set me up for writing", "Writing", {kMousepad}},
        {"writing mode", "Writing", {kMousepad}},
        {"coding", "Coding", {kGeany, kXterm, kFirefox}},
        {"design a poster", "Design", {kGimp, kRistretto, kFirefox}},
        {"check my email", "Inbox", {kThunderbird}},
        {"research for a paper", "Research", {kFirefox, kEvince}},
        // No calling, calendar or notes app is installed: the Call template
        // finds nothing, and the words one by one find the "Mail Client".
        {"set me up for a client call", "Set Me Up For A Client Call", {kThunderbird}},
        {"zyx", "", {}},
    };
    for (const auto& row : rows) {
        const auto plan = AskFallback::plan(QString::fromUtf8(row.question), apps, {}, {});
        if (!*row.name) {
            EXPECT_FALSE(plan) << row.question;
            continue;
        }
        ASSERT_TRUE(plan) << row.question;
        EXPECT_EQ(plan->name, QString::fromUtf8(row.name)) << row.question;
        EXPECT_EQ(plan->apps, row.apps) << row.question;
    }
}

TEST(DesktopPurposeTest, TheModelsAppFinderListsTheSettingsDialogAfterTheEditors) {
    DesktopFixture f;
    const AskModelTools::FindAppsTool tool{f.model().askApps()};
    const QStringList found = tool.call(QStringLiteral("text editor")).split(u'\n');
    EXPECT_EQ(found.mid(0, 6),
              QStringList({"Geany", "Mousepad", "Pluma", "Vim", "gedit", "Text Editor Settings"}));
    EXPECT_TRUE(tool.call(QStringLiteral("code editor")).startsWith(QStringLiteral("Geany\n")));
}
