/*
 * Covers saved layouts, custom icons, folder covers and the search keywords of apps. The fixture
 * installs two apps, starts the model and writes a small picture file; the tests queue dialog
 * answers, call the model and compare the board, the newest history reason, the toasts and the
 * files in the support folder. Saved layouts live in SavedLayouts and copied pictures in Icons.
 * The icon cache and the launcher state are shared singletons, so their signals are watched with
 * spies created before the call under test.
 */
#include "app/AppModel.h"

#include "core/base/FileIO.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class LayoutsFixture : public ModelFixture {
public:
    LayoutsFixture() {
        Prefs prefs;
        prefs.hasSeenWelcome = true;
        Prefs::save(prefs, *defaults);
        install(QStringLiteral("Notes"), QStringLiteral("com.apple.Notes"));
        install(QStringLiteral("Maps"), QStringLiteral("com.apple.Maps"));
        start();
        picture = home.file(QStringLiteral("pic.png"));
        // The content is not a real image, which is enough because choosing a picture copies the
        // bytes as they are.
        EXPECT_TRUE(FileIO::writeAtomically(picture, QByteArray("png bytes")));
    }
    QString savedFolder() const { return support(QStringLiteral("SavedLayouts")); }
    QStringList iconFiles() const {
        return QDir(support(QStringLiteral("Icons"))).entryList(QDir::Files, QDir::Name);
    }
    // The front snapshot is the newest; an empty history gives an empty string.
    QString lastReason() {
        const auto snapshots = model().store().snapshots();
        return snapshots.empty() ? QString() : snapshots.front().reason;
    }
    QString picture;
};

} // namespace

TEST(AppModelLayoutsTest, SaveLayoutTrimsTheNameAndIgnoresBlanks) {
    LayoutsFixture f;
    f.model().saveLayout(QStringLiteral(" \t "));
    // A blank name is dropped before anything touches the disk, so not even the folder appears.
    EXPECT_FALSE(QFileInfo::exists(f.savedFolder()));
    f.model().saveLayout(QStringLiteral("  Work\t"));
    EXPECT_EQ(SavedLayouts(f.savedFolder()).names(), QStringList({"Work"}));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Saved layout \u201CWork\u201D"));
    EXPECT_TRUE(f.dialogs->alerts.isEmpty());
}

TEST(AppModelLayoutsTest, SaveLayoutFailureIsAnAlertAfterHidingTheLauncher) {
    LayoutsFixture f;
    // A plain file in place of the folder makes the save fail.
    ASSERT_TRUE(FileIO::writeAtomically(f.savedFolder(), QByteArray("in the way")));
    LauncherController::shared().show();
    f.model().saveLayout(QStringLiteral("Work"));
    EXPECT_FALSE(LauncherController::shared().isShown());
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts[0].message, QStringLiteral("Couldn't save the layout"));
    EXPECT_FALSE(f.dialogs->alerts[0].informative.isEmpty());
}

TEST(AppModelLayoutsTest, LoadSavedLayoutSwitchesReconcilesAndAnnounces) {
    LayoutsFixture f;
    const Board original = f.model().board();
    f.model().saveLayout(QStringLiteral("Work"));

    // Unknown name: a toast, nothing else.
    f.model().loadSavedLayout(QStringLiteral("Nope"));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("No saved layout \u201CNope\u201D"));

    // Identical layout: no history entry, still reconciled and announced.
    const auto before = f.model().store().snapshots().size();
    f.model().loadSavedLayout(QStringLiteral("Work"));
    EXPECT_EQ(f.model().store().snapshots().size(), before);
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Layout \u201CWork\u201D"));

    // An app installed (and scanned) since the layout was saved joins
    // through the reconcile.
    f.install(QStringLiteral("Zed"), QStringLiteral("dev.zed.Zed"));
    f.rescan();
    // Hidden after the layout was saved, so loading it has to bring Maps back into view.
    f.model().hide({QStringLiteral("com.apple.Maps")});
    // Moves the test clock on, so that the next snapshot is later than the one made by hiding.
    f.clock->advance(1);
    f.model().loadSavedLayout(QStringLiteral("Work"));
    EXPECT_EQ(f.lastReason(), QStringLiteral("Switched to layout Work"));
    // The saved layout knows nothing of Zed, so the reconcile adds it after the apps that the
    // layout does place.
    QStringList expected = original.allApps();
    expected.append(QStringLiteral("dev.zed.Zed"));
    EXPECT_EQ(f.model().board().allApps(), expected);
    EXPECT_TRUE(f.model().board().hidden.isEmpty());
}

TEST(AppModelLayoutsTest, ChooseIconCopiesThePictureEachTime) {
    LayoutsFixture f;
    QSignalSpy cleared(&IconCache::shared(), &IconCache::cleared);
    QSignalSpy keepOpen(&LauncherController::shared().state(), &LauncherState::keepOpenChanged);
    // One answer for each call; the same picture is given twice to show that a second choice makes
    // a new copy.
    f.dialogs->answers = {f.picture, f.picture};

    f.model().chooseIcon(QStringLiteral("com.apple.Notes"));
    f.clock->advance(1);
    f.model().chooseIcon(QStringLiteral("com.apple.Notes"));

    const QStringList files = f.iconFiles();
    // The first copy stays on disk although the board now points to another file.
    ASSERT_EQ(files.size(), 2);
    // Six random hex digits follow the bundle ID, so a new copy doesn't overwrite an earlier one
    // of the same app.
    for (const QString& file : files)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^com\\.apple\\.Notes-[0-9A-F]{6}\\.png$"))
                        .match(file)
                        .hasMatch())
            << file.toStdString();
    const QString chosen = f.model().board().icons.value(QStringLiteral("com.apple.Notes"));
    EXPECT_TRUE(files.contains(QFileInfo(chosen).fileName()));
    EXPECT_EQ(FileIO::read(chosen), QByteArray("png bytes"));
    EXPECT_EQ(f.lastReason(), QStringLiteral("Icon for Notes"));
    EXPECT_EQ(cleared.count(), 2);
    EXPECT_EQ(f.dialogs->panelMessages.first(),
              QStringLiteral("Choose a picture for Notes. Only velmora shows it; the app itself is "
                             "not changed."));
    // Kept open while each panel ran, released after.
    EXPECT_EQ(keepOpen.count(), 4);
    EXPECT_FALSE(LauncherController::shared().state().keepOpen());
}

TEST(AppModelLayoutsTest, CancelledOrFailedPicturesChangeNothing) {
    LayoutsFixture f;
    const Board board = f.model().board();
    // The empty string stands for a cancelled panel, and the second path names a file that doesn't
    // exist, so the copy fails.
    f.dialogs->answers = {QString(), f.home.file(QStringLiteral("missing.png"))};
    f.model().chooseIcon(QStringLiteral("com.apple.Notes"));
    f.model().chooseIcon(QStringLiteral("com.apple.Notes"));
    EXPECT_EQ(f.model().board(), board);
    EXPECT_TRUE(f.iconFiles().isEmpty());
    EXPECT_FALSE(LauncherController::shared().state().keepOpen());
}

TEST(AppModelLayoutsTest, IconFileNamesStayInsideTheIconsFolder) {
    struct Case {
        const char* bundleID;
        const char* prefix;
    };
    // Slashes, backslashes and spaces are dropped, while dots, dashes and letters beyond ASCII
    // stay. The dots left over from "../../evil" are harmless without a separator, and an empty ID
    // still gives a usable name.
    const Case cases[] = {{"com.apple.Safari", "com.apple.Safari-"},
                          {"../../evil", "....evil-"},
                          {"a/b\\c d", "abcd-"},
                          {"", "-"},
                          {"de.caf\u00e9-1", "de.caf\u00e9-1-"}};
    for (const Case& c : cases) {
        const QString name =
            AppModel::iconFileName(QString::fromUtf8(c.bundleID), QStringLiteral("png"));
        EXPECT_TRUE(name.startsWith(QString::fromUtf8(c.prefix))) << name.toStdString();
        // The rest of the name is six hex digits plus ".png": "a/b\c d" becomes "abcd-", so the
        // whole name has 5 + 6 + 4 = 15 characters.
        EXPECT_EQ(name.size(), QString::fromUtf8(c.prefix).size() + 6 + 4) << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
    }
    // A bundle ID of an app in the wild cannot place the picture elsewhere.
    LayoutsFixture f;
    f.dialogs->answers = {f.picture};
    f.model().chooseIcon(QStringLiteral("../../../../outside"));
    // The board keeps the bundle ID unchanged as its key; just the file name is filtered.
    const QString copy = f.model().board().icons.value(QStringLiteral("../../../../outside"));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), f.support(QStringLiteral("Icons")));
}

TEST(AppModelLayoutsTest, ResetIconAlwaysEmptiesTheCacheButSavesOnlyAChange) {
    LayoutsFixture f;
    QSignalSpy cleared(&IconCache::shared(), &IconCache::cleared);
    const auto before = f.model().store().snapshots().size();
    // Maps has no custom icon yet, so the board stays equal and no snapshot is made, but the cache
    // is emptied all the same.
    f.model().resetIcon(QStringLiteral("com.apple.Maps"));
    EXPECT_EQ(f.model().store().snapshots().size(), before);
    EXPECT_EQ(cleared.count(), 1);

    Board board = f.model().board();
    board.icons.insert(QStringLiteral("com.apple.Maps"), QStringLiteral("/x.png"));
    f.model().setBoard(board);
    // Saves the icon first, so that removing it is the one change left for the reset to record.
    f.model().saveBoard(std::nullopt);
    f.model().resetIcon(QStringLiteral("com.apple.Maps"));
    EXPECT_TRUE(f.model().board().icons.isEmpty());
    EXPECT_EQ(f.lastReason(), QStringLiteral("Reset icon for Maps"));
}

TEST(AppModelLayoutsTest, ChooseCoverForAFolderAndForNone) {
    LayoutsFixture f;
    QSignalSpy cleared(&IconCache::shared(), &IconCache::cleared);
    Board board = f.model().board();
    const QUuid id =
        *board.makeFolder({QStringLiteral("com.apple.Notes"), QStringLiteral("com.apple.Maps")},
                          QStringLiteral("Pair"));
    f.model().setBoard(board);
    f.dialogs->answers = {f.picture, f.picture};

    f.model().chooseCover(QUuid::createUuid()); // no such folder: the copy stays, nothing saved
    EXPECT_EQ(f.model().board(), board);
    EXPECT_EQ(f.iconFiles().size(), 1);

    f.model().chooseCover(id);
    const auto folder = f.model().board().folder(id);
    ASSERT_TRUE(folder && folder->cover);
    // A cover is named after the first eight digits of the folder's id in upper case, so copies
    // can be told apart by folder.
    EXPECT_TRUE(QFileInfo(*folder->cover)
                    .fileName()
                    .startsWith(QStringLiteral("folder-") +
                                id.toString(QUuid::WithoutBraces).toUpper().left(8) +
                                QLatin1Char('-')));
    EXPECT_EQ(f.lastReason(), QStringLiteral("Folder cover"));
    // Zero after both calls: unlike a chosen icon, a cover doesn't empty the icon cache.
    EXPECT_EQ(cleared.count(), 0);
    EXPECT_TRUE(f.dialogs->panelMessages.last().isEmpty());
}

TEST(AppModelLayoutsTest, KeywordsCarryTheWordsOfLinkHandlers) {
    // Uses the plain fixture, because the browser's bundle needs its own Info.plist entries and
    // has to be written before start() scans the apps.
    ModelFixture f;
    // The browser declares its link schemes in its Info.plist, in any case.
    FixtureApp surfer = fixtureApp(QStringLiteral("Surfer"), QStringLiteral("com.surfer"));
    surfer.extra.insert(QStringLiteral("CFBundleURLTypes"),
                        QVariantList{QVariantMap{
                            {QStringLiteral("CFBundleURLSchemes"),
                             QVariantList{QStringLiteral("HTTPS"), QStringLiteral("mailto")}}}});
    writeBundle(f.applications(), surfer);
    const QString plain = f.install(QStringLiteral("Notes"), QStringLiteral("com.notes"));
    AppModel& model = f.start();

    const QStringList words = model.keywords().value(QStringLiteral("com.surfer"));
    // "surfer" comes from the app's name, the web words from HTTPS in spite of its capitals, and
    // the mail words from mailto.
    for (const char* word :
         {"surfer", "browser", "web", "internet", "website", "email", "mail", "inbox"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(
        model.keywords().value(QStringLiteral("com.notes")).contains(QStringLiteral("web")));

    // Uninstalled apps lose their entry at the next scan.
    QDir(plain).removeRecursively();
    model.scanApps();
    EXPECT_FALSE(model.keywords().contains(QStringLiteral("com.notes")));
}
