/*
 * Checks how an app's icon is found and which of its stored sizes is handed back. The tests write
 * bundles, desktop entries and icon themes into a temporary folder, then ask LocalIconSource for a
 * picture by path and size, or IconTheme for a file path. Fixture pictures are filled with one
 * colour, so width and centre colour together show which file was chosen. The size rule is the
 * smallest picture at least as large as asked, else the largest below it, while vector drawings
 * are rendered at the size asked. Two tests work lower down, on the icns entry table and on the
 * decoding of real icns files.
 */
#include "platform/local/LocalIconSource.h"

#include "core/base/FileIO.h"
#include "core/formats/Icns.h"
#include "platform/local/IconTheme.h"
#include "platform/local/PictureDecoder.h"
#include "support/FixtureBundles.h"
#include "support/IcnsFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// One pixel is enough because the fixture pictures are a single flat colour. The image must not be
// null, so callers check that first or expect a picture.
QColor centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The sides are deliberately not in size order here (32, 512, 128, 64), so code that merely kept
// file order would fail the candidate checks. Each picture has its own colour, which lets centre()
// tell them apart.
const QList<IcnsPicture> kPictures = {
    {"ic11", 32, Qt::yellow},
    {"ic09", 512, Qt::blue},
    {"ic07", 128, Qt::green},
    {"ic12", 64, Qt::red},
};

// Creates the parent folders first, as QImage::save does not. A failed ASSERT in a helper leaves
// the helper only, so the calling test carries on and fails again at its own checks.
void writePng(const QString& path, int side, const QColor& colour) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Replaces whatever entry is at the path, so a test can reuse one file name for case after case.
// The icon value goes in as given, be it a theme name or an absolute path.
void writeDesktopEntry(const QString& path, const QString& icon) {
    ASSERT_TRUE(
        FileIO::writeAtomically(path, QStringLiteral("[Desktop Entry]\nType=Application\nName=X\n"
                                                     "Exec=true\nIcon=%1\n")
                                          .arg(icon)
                                          .toUtf8()));
}

} // namespace

TEST(IcnsTest, CandidatesStartAtTheSmallestPictureLargeEnough) {
    QByteArray data = makeIcns(kPictures);
    EXPECT_EQ(Icns::entries(data).size(), 4);
    const auto sides = [&](int pixels) {
        QList<int> list;
        for (const Icns::Entry& entry : Icns::candidates(data, pixels))
            list.append(entry.pixels);
        return list;
    };
    // Pictures large enough come first in rising size, then the too small ones in falling size.
    // For 88 that gives 128 and 512, then 64 and 32, so a reader that cannot decode one picture
    // can go on to the next best.
    EXPECT_EQ(sides(88), QList<int>({128, 512, 64, 32}));
    EXPECT_EQ(sides(64), QList<int>({64, 128, 512, 32}));
    // Nothing reaches 1024, so only the falling part of the order is left.
    EXPECT_EQ(sides(1024), QList<int>({512, 128, 64, 32}));
    // A damaged length ends the table instead of reading past the data.
    data[8 + 4] = char(0x7F);
    // Index 8 + 4 skips the 8-byte file header and the first entry's 4-byte type, so 0x7F lands in
    // the top byte of a big-endian length and claims about 2 GB. The damaged entry is the first
    // one, hence an empty list rather than a shortened one.
    EXPECT_TRUE(Icns::entries(data).isEmpty());
    EXPECT_TRUE(Icns::entries(QByteArray("not an icon file")).isEmpty());
}

TEST(LocalIconSourceTest, BundleIconIsTheSmallestPictureAtLeastTheSizeAsked) {
    QTemporaryDir dir;
    const QString bundle =
        writeBundleWithIcon(dir.path(), QStringLiteral("Paint"),
                            QStringLiteral("com.example.paint"), makeIcns(kPictures));
    // The theme has no folders at all, so a picture can come from the bundle alone.
    LocalIconSource source(IconTheme({}, {}, {}));
    struct Case {
        int pixels;
        int side;
        QColor colour;
    };
    // The expected side is that of the stored picture, as nothing is scaled to the request: 40
    // passes over 32 and gets 64, while 600 is more than any picture offers and gets the largest,
    // 512.
    for (const Case c : {Case{88, 128, Qt::green}, Case{40, 64, Qt::red}, Case{600, 512, Qt::blue},
                         Case{16, 32, Qt::yellow}}) {
        const QImage image = source.appIcon(bundle, c.pixels);
        EXPECT_EQ(image.width(), c.side) << c.pixels;
        EXPECT_EQ(centre(image), c.colour) << c.pixels;
    }
}

TEST(LocalIconSourceTest, BundlesThatNameNoReadableIconGiveNone) {
    QTemporaryDir dir;
    LocalIconSource source(IconTheme({}, {}, {}));
    struct Case {
        const char* name;
        // An invalid QVariant stands for a bundle whose property list lacks the key. The number 7
        // is valid and is written, which tests a value of the wrong type.
        QVariant iconFile;
    };
    const Case cases[] = {
        {"no key", QVariant()},
        {"leads out", QStringLiteral("../../../evil.icns")},
        {"not a string", 7},
        {"missing file", QStringLiteral("Nothing.icns")},
    };
    for (const Case& c : cases) {
        FixtureApp app = fixtureApp(QString::fromLatin1(c.name), QStringLiteral("com.example.x"));
        if (c.iconFile.isValid())
            app.extra.insert(QStringLiteral("CFBundleIconFile"), c.iconFile);
        const QString bundle = writeBundle(dir.path(), app);
        EXPECT_TRUE(source.appIcon(bundle, 88).isNull()) << c.name;
    }
    // A pipe in place of the icon file is not waited on.
    FixtureApp app = fixtureApp(QStringLiteral("Piped"), QStringLiteral("com.example.piped"));
    app.extra.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon.icns"));
    const QString bundle = writeBundle(dir.path(), app);
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. A source that simply opened the file would hang the test instead of failing it.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"))
                     .constData(),
                 0600),
        0);
    EXPECT_TRUE(source.appIcon(bundle, 88).isNull());
}

TEST(LocalIconSourceTest, DesktopEntriesFindTheirIconInTheTheme) {
    QTemporaryDir dir;
    const QString icons = dir.filePath(QStringLiteral("icons"));
    const QString pixmaps = dir.filePath(QStringLiteral("pixmaps"));
    // A theme of our own that inherits the fallback theme.
    ASSERT_TRUE(FileIO::writeAtomically(
        icons + QStringLiteral("/Fixture/index.theme"),
        "[Icon Theme]\nName=Fixture\nInherits=hicolor\nDirectories=48x48/apps\n"
        "[48x48/apps]\nSize=48\nType=Fixed\n"));
    ASSERT_TRUE(FileIO::writeAtomically(
        icons + QStringLiteral("/hicolor/index.theme"),
        "[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps,128x128/apps,scalable/apps\n"
        "[32x32/apps]\nSize=32\n[128x128/apps]\nSize=128\n"
        "[scalable/apps]\nSize=128\nType=Scalable\nMinSize=8\nMaxSize=512\n"));
    writePng(icons + QStringLiteral("/Fixture/48x48/apps/themed.png"), 48, Qt::cyan);
    writePng(icons + QStringLiteral("/hicolor/32x32/apps/sized.png"), 32, Qt::yellow);
    writePng(icons + QStringLiteral("/hicolor/128x128/apps/sized.png"), 128, Qt::green);
    // The drawing gives its own size as 16, so a result 88 pixels wide can only come from
    // rendering it at the size asked. 88 also lies within the folder's MinSize and MaxSize.
    ASSERT_TRUE(
        FileIO::writeAtomically(icons + QStringLiteral("/hicolor/scalable/apps/vector.svg"),
                                "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                "<rect width='16' height='16' fill='#0000ff'/></svg>"));
    writePng(pixmaps + QStringLiteral("/loose.png"), 40, Qt::magenta);
    writePng(dir.filePath(QStringLiteral("absolute.png")), 50, Qt::darkGreen);

    LocalIconSource source(IconTheme({icons}, {pixmaps}, QStringLiteral("Fixture")));
    struct Case {
        const char* icon;
        int pixels;
        int side; ///< 0: no icon
        QColor colour;
    };
    const QString absolute = dir.filePath(QStringLiteral("absolute.png"));
    // Case holds a bare pointer, so these bytes need a named variable that outlives the table. A
    // temporary from toUtf8() would leave the pointer dangling.
    const QByteArray absoluteIcon = absolute.toUtf8();
    // Being absolute is not what rules a path out, since absolute.png is accepted. "/dev/zero" is
    // refused although it can be opened, and reading it would never reach an end. A name that
    // climbs with ".." gives no icon either.
    const Case cases[] = {
        {"themed", 88, 48, Qt::cyan},      // only in the chosen theme
        {"sized", 88, 128, Qt::green},     // smallest size at least 88
        {"sized", 24, 32, Qt::yellow},     // smallest size at least 24
        {"sized.png", 24, 32, Qt::yellow}, // an old-style name with its extension
        {"vector", 88, 88, Qt::blue},      // drawn at the size asked
        {"loose", 88, 40, Qt::magenta},    // the pixmap folder
        {absoluteIcon.constData(), 88, 50, Qt::darkGreen},
        {"missing", 88, 0, QColor()},
        {"../hicolor/128x128/apps/sized", 88, 0, QColor()},
        {"/dev/zero", 88, 0, QColor()},
    };
    for (const Case& c : cases) {
        // The same entry file is rewritten in each round, so an answer remembered by path alone
        // would show the previous case's picture.
        const QString entry = dir.filePath(QStringLiteral("app.desktop"));
        writeDesktopEntry(entry, QString::fromUtf8(c.icon));
        const QImage image = source.appIcon(entry, c.pixels);
        EXPECT_EQ(image.isNull() ? 0 : image.width(), c.side) << c.icon << " " << c.pixels;
        // The Icon value a scan read finds the same picture.
        EXPECT_EQ(source.entryIcon(QString::fromUtf8(c.icon), c.pixels), image) << c.icon;
        if (c.side) {
            EXPECT_EQ(centre(image), c.colour) << c.icon;
        }
    }
}

// An icon the chosen theme, its parents and "hicolor" lack is taken from any
// other installed theme before the loose pictures: apps that ship their icon
// only in one desktop's theme still show it.
TEST(LocalIconSourceTest, IconsOnlyInAnotherInstalledThemeAreFound) {
    TempHome home;
    const QString data = home.file(QStringLiteral("share"));
    const QString icons = data + QStringLiteral("/icons");
    // An empty second argument leaves the Inherits value blank, which makes a theme without
    // parents.
    const auto theme = [&](const char* name, const char* inherits) {
        ASSERT_TRUE(FileIO::writeAtomically(
            icons + QStringLiteral("/%1/index.theme").arg(QLatin1String(name)),
            QByteArray("[Icon Theme]\nName=x\nInherits=") + inherits +
                "\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n"));
    };
    // Neither Chosen nor Parent names "hicolor", so finding "common" there shows that it is
    // searched without being inherited.
    theme("Chosen", "Parent");
    theme("Parent", "");
    theme("hicolor", "");
    theme("Adwaita", "hicolor");
    theme("Zeta", "");
    const auto icon = [&](const char* theme, const char* name, const QColor& colour) {
        writePng(icons + QStringLiteral("/%1/48x48/apps/%2.png")
                             .arg(QLatin1String(theme), QLatin1String(name)),
                 48, colour);
    };
    // Black marks the picture that must lose: each black one shares its name with a coloured one
    // in a place that is searched earlier.
    icon("Parent", "inherited", Qt::red);
    icon("Zeta", "inherited", Qt::black);
    icon("hicolor", "common", Qt::green);
    icon("Adwaita", "common", Qt::black);
    icon("Adwaita", "adwaita-only", Qt::blue);
    icon("Zeta", "adwaita-only", Qt::black);
    icon("Zeta", "zeta-only", Qt::cyan);
    writePng(data + QStringLiteral("/pixmaps/zeta-only.png"), 40, Qt::black);
    writePng(data + QStringLiteral("/pixmaps/loose.png"), 40, Qt::magenta);

    // No folders are passed in, unlike in the tests above, so the theme has to find the share
    // folder under the temporary home by itself.
    LocalIconSource source(IconTheme::forThisDesktop(QStringLiteral("Chosen")));
    struct Case {
        const char* icon;
        QColor colour; ///< invalid: no icon
    };
    const Case cases[] = {
        {"inherited", Qt::red},     // the chosen theme's parent first
        {"common", Qt::green},      // "hicolor" before the other themes
        {"adwaita-only", Qt::blue}, // other themes in name order
        {"zeta-only", Qt::cyan},    // any theme before the loose pictures
        {"loose", Qt::magenta},     {"missing", QColor()},
    };
    for (const Case& c : cases) {
        const QString entry = home.file(QStringLiteral("app.desktop"));
        writeDesktopEntry(entry, QString::fromUtf8(c.icon));
        const QImage image = source.appIcon(entry, 48);
        // Stops the test on a mismatch, so the colour check below never samples a null image.
        ASSERT_EQ(image.isNull(), !c.colour.isValid()) << c.icon;
        EXPECT_EQ(source.entryIcon(QString::fromUtf8(c.icon), 48), image) << c.icon;
        if (c.colour.isValid()) {
            EXPECT_EQ(centre(image), c.colour) << c.icon;
        }
    }
}

// Sizes and scales come from any installed theme's index: a product beyond
// the integer range is not a size (32-bit arithmetic would wrap it into a
// plausible one, or overflow).
TEST(LocalIconSourceTest, ThemeFolderSizesOutOfRangeAreIgnored) {
    QTemporaryDir dir;
    const QString icons = dir.filePath(QStringLiteral("icons"));
    // The effective size is Size times Scale. In 32 bits 65537 * 65537 = 4295098369 would come out
    // as 131073, and 65536 * 65536 would come out as 0, so the product has to be formed in a wider
    // type before its range is checked.
    ASSERT_TRUE(FileIO::writeAtomically(
        icons + QStringLiteral("/Odd/index.theme"),
        "[Icon Theme]\nName=Odd\nDirectories=wraps,overflows,negative,48\n"
        "[wraps]\nSize=65537\nScale=65537\n[overflows]\nSize=65536\nScale=65536\n"
        "[negative]\nSize=-65536\nScale=65536\n[48]\nSize=48\n"));
    for (const char* folder : {"wraps", "overflows", "negative", "48"})
        writePng(icons + QStringLiteral("/Odd/%1/only-%1.png").arg(QLatin1String(folder)), 8,
                 Qt::red);
    // "overflows" is listed before "48", so the order of folders cannot be what makes the valid
    // one win.
    writePng(icons + QStringLiteral("/Odd/overflows/both.png"), 8, Qt::red);
    writePng(icons + QStringLiteral("/Odd/48/both.png"), 8, Qt::red);

    const IconTheme theme({icons}, {}, QStringLiteral("Odd"));
    // A folder with an impossible size is left out altogether: its icon is not found even though
    // no other folder has that name.
    EXPECT_EQ(theme.find(QStringLiteral("only-wraps"), 48), QString());
    EXPECT_EQ(theme.find(QStringLiteral("only-overflows"), 48), QString());
    EXPECT_EQ(theme.find(QStringLiteral("only-negative"), 48), QString());
    // 48 is below the 64 asked for, yet it is chosen. Were the product of 65536 and 65536 counted,
    // that folder would be the one large enough and would win.
    EXPECT_EQ(theme.find(QStringLiteral("both"), 64), icons + QStringLiteral("/Odd/48/both.png"));
    EXPECT_EQ(theme.find(QStringLiteral("only-48"), 48),
              icons + QStringLiteral("/Odd/48/only-48.png"));
}

TEST(LocalIconSourceTest, RealIconFilesDecodeAtTheSizeTheyOffer) {
    VELMORA_REQUIRE_REALDATA();
    // Files whose pictures above 32 pixels are all JPEG 2000 (no decoder on
    // this machine) fall back to the largest other picture.
    struct Case {
        const char* file;
        int side;
    };
    const Case cases[] = {
        {"alacritty.icns", 128},
        {"hammerspoon_Spoon.icns", 128},
        {"sparkle_SparkleTestCodeSignApp_AppIcon.icns", 128},
        {"wezterm_terminal.icns", 128},
        {"sequelpro_SQL.icns", 32},
    };
    for (const Case& c : cases) {
        const QString path = realDataFile(QStringLiteral("icns/") + QString::fromLatin1(c.file));
        ASSERT_FALSE(path.isEmpty()) << c.file;
        const auto bytes = PictureDecoder::readRegularFile(path);
        ASSERT_TRUE(bytes) << c.file;
        const QImage image = PictureDecoder::decode(*bytes, 88);
        EXPECT_EQ(image.width(), c.side) << c.file;
        EXPECT_EQ(image.height(), c.side) << c.file;
        // Not an empty picture: some pixel is opaque.
        bool opaque = false;
        // Looks at every fourth pixel in both directions, at most 32 * 32 = 1024 samples for a
        // side of 128. Both loops must stop once one is found, or a later transparent pixel would
        // set the flag back to false.
        for (int y = 0; y < image.height() && !opaque; y += 4)
            for (int x = 0; x < image.width() && !opaque; x += 4)
                opaque = image.pixelColor(x, y).alpha() > 200;
        EXPECT_TRUE(opaque) << c.file;
    }
}
