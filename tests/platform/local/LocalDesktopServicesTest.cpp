/*
 * Exercises the desktop helpers for revealing files, the trash, the clipboard, sounds, dialogs and
 * starting at login, judging them by what they leave on disk or on the clipboard and by the calls
 * they make. The file tests create a TempHome first, and the trash and autostart folders are then
 * expected inside it. Revealing is cut off from the desktop at two points: a callback plays the
 * bus, and a RecordingOpener installed through PlatformScope plays the URL opener. The clipboard
 * and dialog tests run only on the offscreen platform.
 */
#include "platform/local/LocalClipboard.h"
#include "platform/local/LocalDialogs.h"
#include "platform/local/LocalFileReveal.h"
#include "platform/local/LocalLoginItem.h"
#include "platform/local/LocalSounds.h"
#include "platform/local/LocalTrash.h"

#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::TempHome;

// Creates missing parent folders and replaces earlier content. The ASSERT leaves only this helper:
// a failed open is recorded, but the calling test carries on.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads the same as an empty one, so tests that care about the
// difference check for existence as well.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class RecordingOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    // What open() reports back; set to false it plays a desktop that cannot open the URL, which is
    // still recorded.
    bool answer = true;
    bool open(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

struct RevealRun {
    QList<QStringList> busCalls;
    // Stays unset until the completion callback runs, which keeps "never reported" apart from
    // "reported as not shown".
    std::optional<bool> shown;
};

// Runs one reveal against a bus that answers at once with `busAnswers`. Both lambdas write into
// the local `run`, so the result is complete only because everything happens before reveal()
// returns.
RevealRun reveal(bool busAnswers, const QStringList& paths) {
    RevealRun run;
    LocalFileReveal reveal([&](const QStringList& uris, std::function<void(bool)> reply) {
        run.busCalls.append(uris);
        reply(busAnswers);
    });
    reveal.reveal(paths, [&](bool shown) { run.shown = shown; });
    return run;
}

TEST(LocalFileRevealTest, AsksTheFileManagerAndElseOpensEachHoldingFolderOnce) {
    TempHome home;
    // The space in this name is there to show up as %20 in the URI sent over the bus.
    const QString a = home.file(QStringLiteral("Docs/a b.txt"));
    const QString b = home.file(QStringLiteral("Docs/b.txt"));
    const QString c = home.file(QStringLiteral("Other/c.txt"));
    for (const QString& path : {a, b, c})
        writeFile(path);
    auto opener = std::make_shared<RecordingOpener>();
    PlatformScope<UrlOpener> scope(opener);

    RevealRun answered = reveal(true, {a});
    ASSERT_EQ(answered.busCalls.size(), 1);
    EXPECT_EQ(answered.busCalls[0],
              QStringList{QString::fromUtf8(QUrl::fromLocalFile(a).toEncoded())});
    // Spells the encoding out, since the comparison above builds its expected value with QUrl and
    // would not notice a change there.
    EXPECT_TRUE(answered.busCalls[0][0].contains(QLatin1String("a%20b.txt")));
    EXPECT_EQ(answered.shown, true);
    EXPECT_TRUE(opener->opened.isEmpty());

    // No file manager on the bus: the folders are opened instead; a path that
    // does not exist is left out.
    RevealRun fallback = reveal(false, {a, b, c, home.file(QStringLiteral("gone.txt"))});
    ASSERT_EQ(fallback.busCalls.size(), 1);
    // Four paths go in and three URIs come out, as gone.txt does not exist. Two of the three files
    // share Docs, so two folders are opened rather than three, in the order they first appear.
    EXPECT_EQ(fallback.busCalls[0].size(), 3);
    EXPECT_EQ(opener->opened,
              (QList<QUrl>{QUrl::fromLocalFile(home.file(QStringLiteral("Docs"))),
                           QUrl::fromLocalFile(home.file(QStringLiteral("Other")))}));
    EXPECT_EQ(fallback.shown, true);

    // Neither the bus nor the opener: reported as not shown.
    opener->answer = false;
    EXPECT_EQ(reveal(false, {a}).shown, false);

    // Nothing that exists: nobody is asked.
    opener->opened.clear();
    // The bus would answer yes here, so a result of false can only mean it was not asked.
    RevealRun missing = reveal(true, {home.file(QStringLiteral("gone.txt"))});
    EXPECT_TRUE(missing.busCalls.isEmpty());
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(missing.shown, false);
}

TEST(LocalTrashTest, MovesIntoTheUsersTrashAndExplainsAFailure) {
    TempHome home;
    const QString file = home.file(QStringLiteral("Notes/old.txt"));
    writeFile(file, "keep me");
    LocalTrash trash;

    // No value means success; a value is the text of the error.
    EXPECT_EQ(trash.moveToTrash(file), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(readFile(home.file(QStringLiteral(".local/share/Trash/files/old.txt"))),
              QStringLiteral("keep me"));
    const QString record = readFile(home.file(".local/share/Trash/info/old.txt.trashinfo"));
    // Only the start of the record is compared, because the deletion date differs from run to run.
    // The path is turned into file-system bytes first, as infoPath() encodes bytes, not
    // characters.
    EXPECT_TRUE(record.startsWith(QStringLiteral("[Trash Info]\nPath=") +
                                  QString::fromUtf8(LocalTrash::infoPath(QFile::encodeName(file))) +
                                  QStringLiteral("\nDeletionDate=")))
        << record.toStdString();

    // A second item of the same name takes a name of its own.
    writeFile(file, "me too");
    EXPECT_EQ(trash.moveToTrash(file), std::nullopt);
    // The number goes after the whole name, extension included, and the record carries the same
    // number, so that each trashed file stays paired with its own record.
    EXPECT_EQ(readFile(home.file(QStringLiteral(".local/share/Trash/files/old.txt.2"))),
              QStringLiteral("me too"));
    EXPECT_TRUE(QFileInfo::exists(home.file(".local/share/Trash/info/old.txt.2.trashinfo")));

    // The file was moved away just above, so this third call finds nothing, and the message has to
    // name what was missing.
    const std::optional<QString> missing = trash.moveToTrash(file);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->contains(QLatin1String("old.txt"))) << missing->toStdString();
    // An empty path is an error too, not a silent success.
    EXPECT_TRUE(trash.moveToTrash(QString()));
}

TEST(LocalTrashTest, RecordedPathsArePercentEncoded) {
    // Letters, digits, slashes and - _ . ~ stay as they are, and other bytes become % and two hex
    // digits. An accented e is two bytes in UTF-8 and so gives %C3%A9, and a percent sign gives
    // %25 so that it cannot be read as the start of an escape.
    const struct {
        const char* path;
        const char* recorded;
    } rows[] = {
        {"/home/me/plain-name_1.0~", "/home/me/plain-name_1.0~"},
        {"/home/me/two words", "/home/me/two%20words"},
        {"/home/me/line\nbreak", "/home/me/line%0Abreak"},
        {"/home/me/r\u00E9sum\u00E9 100%", "/home/me/r%C3%A9sum%C3%A9%20100%25"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LocalTrash::infoPath(QByteArray(row.path)), QByteArray(row.recorded)) << row.path;

    // A name with a line break keeps its record to one line per key.
    TempHome home;
    const QString file = home.file(QStringLiteral("line\nbreak"));
    writeFile(file);
    ASSERT_EQ(LocalTrash().moveToTrash(file), std::nullopt);
    const QStringList lines =
        readFile(home.file(QStringLiteral(".local/share/Trash/info/line\nbreak.trashinfo")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The group header, Path and DeletionDate make three lines; a raw line break in the path would
    // make four.
    ASSERT_EQ(lines.size(), 3) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/line%0Abreak"))) << lines[1].toStdString();
}

TEST(LocalTrashTest, ALinkGoesItselfAndNothingIsMadeWhereItPoints) {
    TempHome home;
    struct stat homeStat {};
    // The device number of the home is what tells below whether a candidate lies on another file
    // system.
    ASSERT_EQ(::stat(QFile::encodeName(home.path()).constData(), &homeStat), 0);
    // A folder on another file system when this machine has one to write
    // to, else beside the home.
    QString elsewhere = QDir::tempPath();
    for (const QString& candidate :
         {QStringLiteral("/dev/shm"), QStringLiteral("/run/user/") + QString::number(::getuid()),
          QStringLiteral("/var/tmp"), QDir::tempPath()}) {
        struct stat st {};
        if (::stat(QFile::encodeName(candidate).constData(), &st) == 0 &&
            st.st_dev != homeStat.st_dev && QFileInfo(candidate).isWritable()) {
            // The first writable candidate on another device wins. When none qualifies, the
            // temporary folder stays in use and the test still runs.
            elsewhere = candidate;
            break;
        }
    }
    QTemporaryDir target(elsewhere + QStringLiteral("/velmora-trash-XXXXXX"));
    ASSERT_TRUE(target.isValid());
    writeFile(target.filePath(QStringLiteral("data/big.bin")), "precious");
    // The usual name of a user's trash folder at the top of another volume. It may exist on this
    // machine already, so the test compares before and after instead of expecting it to be absent.
    const QString otherTrash = elsewhere + QStringLiteral("/.Trash-") + QString::number(::getuid());
    const bool otherTrashBefore = QFileInfo::exists(otherTrash);

    const QString link = home.file(QStringLiteral(".cache/tool"));
    QDir().mkpath(home.file(QStringLiteral(".cache")));
    ASSERT_TRUE(QFile::link(target.filePath(QStringLiteral("data")), link));
    EXPECT_EQ(LocalTrash().moveToTrash(link), std::nullopt);

    // Asks about the link itself: exists() follows links and would also report false for a link
    // left behind with its target gone.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    const QFileInfo trashed(home.file(QStringLiteral(".local/share/Trash/files/tool")));
    EXPECT_TRUE(trashed.isSymLink());
    // Read through the target's own path, so this proves the contents stayed put and not merely
    // that the trashed link still resolves.
    EXPECT_EQ(readFile(target.filePath(QStringLiteral("data/big.bin"))),
              QStringLiteral("precious"));
    EXPECT_EQ(QFileInfo::exists(otherTrash), otherTrashBefore);
}

TEST(LocalClipboardTest, TextAndFileUrlsEachReplaceTheOther) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "uses the offscreen platform's own clipboard, never the desktop's";
    LocalClipboard clipboard;
    // A space and a non-ASCII letter, both of which have to survive the trip through the
    // clipboard's encoding.
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/ü.png"))};
    clipboard.setFileUrls(files);
    EXPECT_EQ(clipboard.fileUrls(), files);
    // File items, not a plain-text path.
    EXPECT_EQ(clipboard.text(), QString());

    clipboard.setText(QStringLiteral("42"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("42"));
    EXPECT_TRUE(clipboard.fileUrls().isEmpty());
}

TEST(LocalSoundsTest, SystemSoundNamesMapToTheSoundTheme) {
    // Glass is translated to a name of the theme, while bell comes out just as it went in.
    EXPECT_EQ(LocalSounds::eventId(QStringLiteral("Glass")), QStringLiteral("complete"));
    EXPECT_EQ(LocalSounds::eventId(QStringLiteral("bell")), QStringLiteral("bell"));
}

TEST(LocalDialogsTest, WithoutSomeoneToAnswerEveryPanelCancels) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform";
    LocalDialogs dialogs;
    // Each call has to return by itself: a panel that waited for input would hang the test. A
    // cancelled panel gives no value, which differs from an accepted but empty answer.
    EXPECT_EQ(dialogs.askText({QStringLiteral("Rename"),
                               {},
                               QStringLiteral("Old"),
                               {},
                               QStringLiteral("Rename"),
                               QStringLiteral("Cancel")}),
              std::nullopt);
    EXPECT_EQ(dialogs.chooseSaveFile(QStringLiteral("My velmora theme.velmoratheme")),
              std::nullopt);
    EXPECT_EQ(dialogs.chooseFilesAndFolders(QString()), std::nullopt);
}

TEST(LocalLoginItemTest, TheAutostartEntryIsTheSwitch) {
    TempHome home;
    const QString entry = home.file(QStringLiteral(".config/autostart/velmora.desktop"));
    LocalLoginItem item(QStringLiteral("/opt/My Apps/velmora"));
    EXPECT_EQ(LocalLoginItem::entryPath(), entry);
    EXPECT_FALSE(item.enabled());
    // Turning it off with no entry on disk counts as success, not as a missing file.
    EXPECT_EQ(item.setEnabled(false), std::nullopt); // already off

    ASSERT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.enabled());
    const QString text = readFile(entry);
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\nType=Application\n")));
    // The path contains a space, so without the quotes it would be split into a program and an
    // argument.
    EXPECT_TRUE(text.contains(QLatin1String("\nExec=\"/opt/My Apps/velmora\"\n")));

    // Hidden in the entry's own group turns it off; in another group it does not.
    writeFile(entry, "[Desktop Entry]\nExec=velmora\n[Desktop Action x]\nHidden=true\n");
    EXPECT_TRUE(item.enabled());
    // The spaces around the equals sign belong neither to the key nor to the value.
    writeFile(entry, "[Desktop Entry]\nExec=velmora\nHidden = true\n");
    EXPECT_FALSE(item.enabled());
    // The entry on disk still says Hidden, so enabling has to undo that and not stop at finding
    // the file present.
    ASSERT_EQ(item.setEnabled(true), std::nullopt);
    EXPECT_TRUE(item.enabled());

    ASSERT_EQ(item.setEnabled(false), std::nullopt);
    // Turning it off removes the file instead of marking it hidden.
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(item.enabled());

    // A folder standing where the entry goes: the error says so.
    QDir().mkpath(entry);
    const std::optional<QString> error = item.setEnabled(true);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QLatin1String("velmora.desktop"))) << error->toStdString();
}

TEST(LocalLoginItemTest, ExecQuotesTheProgramPath) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/velmora", R"("/usr/bin/velmora")"},
        {"/home/a b/velmora", R"("/home/a b/velmora")"},
        // $ ` " \ take a backslash inside the quotes; the string's own escape
        // then doubles every backslash.
        {R"(/x/$HOME`"\y)", R"("/x/\\$HOME\\`\\"\\\\y")"},
        {"/x/100%/velmora", R"("/x/100%%/velmora")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalLoginItem::quotedExec(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
}

} // namespace
} // namespace velmora
