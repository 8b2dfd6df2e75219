/*
 * Checks themes, the named sets of look settings: the presets, reading from JSON, holding values
 * inside their ranges, and applying, exporting and importing through AppModel. The first two tests
 * use Theme alone. The others build a ModelFixture, give its dialogs the paths to answer with, and
 * read the resulting preferences and the last toast.
 */
#include "app/Theme.h"

#include "app/AppModel.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "support/ModelFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// The extra text goes in right before the closing brace, so it must bring its own leading comma.
// Tests break this theme by replacing exact pieces of it; if the spelling here changes, those
// pieces must change too, or the replacements do nothing and the theme stays valid.
QByteArray themeText(const QString& extra = {}) {
    return QStringLiteral("{\"name\":\"Work\",\"style\":\"classic\",\"backdrop\":\"dim\","
                          "\"iconStyle\":\"tinted\",\"rows\":4,\"columns\":6,\"iconSize\":72,"
                          "\"showLabels\":false%1}")
        .arg(extra)
        .toUtf8();
}

} // namespace

TEST(ThemeTest, PresetsInTheirOrder) {
    const auto& presets = Theme::presets();
    // An assertion, because presets[5] is read below.
    ASSERT_EQ(presets.size(), 6);
    QStringList names;
    for (const Theme& theme : presets)
        names.append(theme.name);
    EXPECT_EQ(names, QStringList({"velmora Glass", "Classic Grid", "Midnight", "Monochrome",
                                  "Big and simple", "Dense"}));
    EXPECT_EQ(presets[5],
              (Theme{QStringLiteral("Dense"), Prefs::Style::classic, Prefs::Backdrop::dim,
                     Prefs::IconStyle::standard, 7, 10, 60, false}));
    // A preset outside the ranges would change as soon as it is clamped and no longer match its
    // listed values.
    for (const Theme& theme : presets)
        EXPECT_EQ(theme.clamped(), theme) << theme.name.toStdString();
}

TEST(ThemeTest, ReadingNeedsTheEightKeysAndClampsTheRest) {
    struct Case {
        const char* name;
        QByteArray text;
        bool reads;
    };
    const Case cases[] = {
        {"eight keys", themeText(), true},
        {"an extra key", themeText(QStringLiteral(",\"wallpaper\":\"x\"")), true},
        {"missing showLabels", QByteArray(themeText()).replace(",\"showLabels\":false", ""), false},
        {"wrong case", QByteArray(themeText()).replace("\"classic\"", "\"Classic\""), false},
        {"rows as text", QByteArray(themeText()).replace("\"rows\":4", "\"rows\":\"4\""), false},
        {"rows not whole", QByteArray(themeText()).replace("\"rows\":4", "\"rows\":4.5"), false},
        {"not an object", "[1,2]", false},
    };
    for (const Case& c : cases) {
        // Each text has to be valid JSON, the array included, so that a refusal can come from
        // Theme::fromJson alone.
        const auto json = Json::parse(c.text);
        ASSERT_TRUE(json) << c.name;
        QString error;
        EXPECT_EQ(Theme::fromJson(*json, &error).has_value(), c.reads) << c.name;
        // The error text must be set exactly when reading fails: a theme that reads leaves it
        // empty.
        EXPECT_EQ(error.isEmpty(), c.reads) << c.name;
    }

    struct Range {
        int rows, columns;
        double icon;
        int wantRows, wantColumns;
        double wantIcon;
    };
    // One set lies below the ranges, one above and one inside. The expected values show the
    // limits: 2 to 9 rows, 3 to 12 columns and icons from 48 to 140.
    for (const Range r : {Range{-3, 0, -20, 2, 3, 48}, Range{100, 99, 1e9, 9, 12, 140},
                          Range{5, 7, 88, 5, 7, 88}}) {
        Theme theme = Theme::presets()[0];
        theme.rows = r.rows;
        theme.columns = r.columns;
        theme.iconSize = r.icon;
        const Theme held = theme.clamped();
        EXPECT_EQ(held.rows, r.wantRows);
        EXPECT_EQ(held.columns, r.wantColumns);
        EXPECT_EQ(held.iconSize, r.wantIcon);
    }
    // These values are the upper limits found above, which clamping without an argument leaves
    // alone. The lower results therefore come from the compact range.
    Theme small = Theme::presets()[0];
    small.rows = 9;
    small.columns = 12;
    small.iconSize = 140;
    EXPECT_EQ(small.clamped(LookRange::compact).rows, 8);
    EXPECT_EQ(small.clamped(LookRange::compact).columns, 10);
    EXPECT_EQ(small.clamped(LookRange::compact).iconSize, 110);
}

TEST(ThemeTest, ApplyPutsTheLookIntoTheSettingsWithAToast) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    // A copy, so that it keeps the shortcut as it was before the theme is applied.
    const Prefs before = model.prefs();
    model.apply(Theme::presets()[3]); // Monochrome
    const Prefs& p = model.prefs();
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.columns, 7);
    EXPECT_EQ(p.iconSize, 84);
    EXPECT_FALSE(p.showLabels);
    EXPECT_EQ(p.style, Prefs::Style::classic);
    EXPECT_EQ(p.backdrop, Prefs::Backdrop::dim);
    EXPECT_EQ(p.iconStyle, Prefs::IconStyle::tinted);
    // The shortcut is no part of a theme, so applying one must leave it as it was.
    EXPECT_EQ(p.toggleShortcut, before.toggleShortcut);
    EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8("Theme \u201CMonochrome\u201D"));

    // A picture backdrop only with a picture.
    Theme pictured = Theme::presets()[0];
    pictured.backdrop = Prefs::Backdrop::image;
    // With no backdropImage set, the image backdrop is not taken and blur is in effect instead.
    // Once a path is set, the same theme gives the image; the path is enough, as the test puts no
    // file there.
    model.apply(pictured);
    EXPECT_EQ(model.prefs().backdrop, Prefs::Backdrop::blur);
    Prefs withPicture = model.prefs();
    withPicture.backdropImage = QStringLiteral("/pictures/sea.jpg");
    model.setPrefs(withPicture);
    model.apply(pictured);
    EXPECT_EQ(model.prefs().backdrop, Prefs::Backdrop::image);
}

TEST(ThemeTest, ExportThenImportKeepsTheLookAndNamesItAfterTheFile) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    model.apply(Theme::presets()[2]); // Midnight
    const QString path = f.home.file(QStringLiteral("Work.velmoratheme"));
    f.dialogs->saveAnswers = {path};
    // Applying the theme left a toast, which has to go before the check that a successful export
    // shows none.
    ModelFixture::clearToast();
    model.exportTheme();
    EXPECT_EQ(f.dialogs->suggestedNames, QStringList({"My velmora theme.velmoratheme"}));
    EXPECT_TRUE(ModelFixture::lastToast().isEmpty());
    const auto written = FileIO::read(path);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->indexOf("\"backdrop\"") < written->indexOf("\"columns\"")); // sorted
    // The stored name comes from the chosen file, Work.velmoratheme, and not from the Midnight
    // preset that was applied.
    EXPECT_EQ(QJsonDocument::fromJson(*written).object().value(QStringLiteral("name")).toString(),
              QStringLiteral("Work"));

    const Prefs before = model.prefs();
    f.dialogs->answers = {path};
    model.importTheme();
    // The file holds the look already in effect, so nothing may differ after the import. The toast
    // below is what shows that the import took place.
    EXPECT_EQ(model.prefs(), before);
    EXPECT_EQ(ModelFixture::lastToast(), QString::fromUtf8("Theme \u201CWork\u201D"));
}

TEST(ThemeTest, FailedExportAndImportSaySoAndChangeNothing) {
    ModelFixture f;
    AppModel& model = f.makeModel();
    const Prefs before = model.prefs();

    // Export below a regular file: the folder cannot be made.
    ASSERT_TRUE(FileIO::writeAtomically(f.home.file(QStringLiteral("plain")), "x"));
    f.dialogs->saveAnswers = {f.home.file(QStringLiteral("plain/Work.velmoratheme"))};
    model.exportTheme();
    EXPECT_TRUE(ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't export the theme")));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The padding of 1100000 letters exceeds the 1048576 bytes of 1 MiB. Extra keys are accepted
    // when a theme is read, so it is the size that makes the last case fail.
    const Case cases[] = {
        {"not JSON", "hello"},
        {"missing key", QByteArray(themeText()).replace(",\"showLabels\":false", "")},
        {"over 1 MiB", themeText(QStringLiteral(",\"pad\":\"%1\"").arg(QString(1100000, 'x')))},
    };
    for (const Case& c : cases) {
        const QString path = f.home.file(QStringLiteral("bad.velmoratheme"));
        ASSERT_TRUE(FileIO::writeAtomically(path, c.bytes));
        // Without this, the toast of the case before would satisfy the check even if this import
        // said nothing.
        ModelFixture::clearToast();
        f.dialogs->answers = {path};
        model.importTheme();
        EXPECT_TRUE(
            ModelFixture::lastToast().startsWith(QStringLiteral("Couldn't import the theme")))
            << c.name;
        EXPECT_EQ(model.prefs(), before) << c.name;
    }

    // Out-of-range values are held inside the Look ranges.
    const QString wild = f.home.file(QStringLiteral("wild.velmoratheme"));
    // Unlike a missing key or a wrong type, a number out of range does not refuse the file: -4
    // rows become 2 and an icon size of 100000 becomes 140.
    ASSERT_TRUE(
        FileIO::writeAtomically(wild, QByteArray(themeText())
                                          .replace("\"rows\":4", "\"rows\":-4")
                                          .replace("\"iconSize\":72", "\"iconSize\":100000")));
    f.dialogs->answers = {wild};
    model.importTheme();
    EXPECT_EQ(model.prefs().rows, 2);
    EXPECT_EQ(model.prefs().iconSize, 140);
}
