/*
 * Stores values of several types in a JSON settings file and reads them back through new
 * instances, so that what is compared comes from the file and not from memory. The tests also
 * cover the ways a file can be met: absent with an INI file beside it, holding members of unknown
 * form, not readable at all, or impossible to write. In each case the bytes on disk are checked as
 * well as the values. Changes are written as they are made, and a failed write is passed to a
 * shared record of failures whose timer tries again.
 */
#include "platform/local/LocalUserDefaults.h"

#include "app/Prefs.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"
#include "core/base/WriteFailures.h"
#include "core/grid/GridFilter.h"
#include "support/CapturedWarnings.h"
#include "support/FakeServices.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

// Hidden files are included so that a temporary file left behind by a write would show up in the
// comparison.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(LocalUserDefaultsTest, EachKindOfValueSurvivesANewInstanceAsItWasStored) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.json"));
    // Each row is a type or content that a text format could easily change. The number ends in
    // .125, which a double holds exactly, so it can be compared for equality; one list item
    // contains a comma; the binary bytes need their length of 9 because they begin with a zero
    // byte.
    const struct Row {
        const char* key;
        QVariant value;
    } rows[] = {
        {"installPingSent", true},
        {"off", false},
        {"count", 42},
        {"velmora.cloud.applied", 1717171717.125},
        {"installID", QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        {"text", QStringLiteral("ünïcode, \"quoted\"\n")},
        {"list", QStringList{QStringLiteral("one"), QStringLiteral("two, three")}},
        {"velmora.prefs", QByteArray(R"({"hasSeenWelcome":true,"askModelName":"été"})")},
        {"binary", QByteArray("\x00\x01\xff\xfe zero", 9)},
        {"empty bytes", QByteArray()},
    };
    {
        // Lives only inside this block, so the instance that reads the values has nothing but the
        // file to go by.
        LocalUserDefaults defaults(file);
        for (const Row& row : rows) {
            EXPECT_FALSE(defaults.value(QLatin1String(row.key)).isValid()) << row.key;
            defaults.setValue(QLatin1String(row.key), row.value);
        }
    }
    LocalUserDefaults reopened(file);
    for (const Row& row : rows) {
        // Equality alone does not tell text from bytes, so data() is asked too: it must answer for
        // byte arrays, the empty one included, and for no other type.
        const QVariant value = reopened.value(QLatin1String(row.key));
        EXPECT_EQ(value, row.value) << row.key;
        // Only bytes read as data.
        EXPECT_EQ(reopened.data(QLatin1String(row.key)).has_value(),
                  row.value.typeId() == QMetaType::QByteArray)
            << row.key;
    }
    // Bytes that are text stay readable in the file.
    const QJsonObject stored = Json::parse(*FileIO::read(file))->toObject();
    // Byte arrays are stored as an object whose single key names the encoding. Valid UTF-8 goes
    // under "utf8"; the binary row contains 0xFF, which never occurs in UTF-8, so it needs
    // "base64".
    EXPECT_EQ(stored.value(QStringLiteral("velmora.prefs")).toObject().keys(),
              QStringList{QStringLiteral("utf8")});
    EXPECT_EQ(stored.value(QStringLiteral("binary")).toObject().keys(),
              QStringList{QStringLiteral("base64")});

    // The removal is seen by a new instance while this one still exists, so it must have been
    // written at once. Removing a key that is not there does no harm to the others.
    reopened.remove(QStringLiteral("velmora.prefs"));
    reopened.remove(QStringLiteral("absent"));
    EXPECT_FALSE(LocalUserDefaults(file).value(QStringLiteral("velmora.prefs")).isValid());
    EXPECT_EQ(LocalUserDefaults(file).value(QStringLiteral("installID")),
              QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

TEST(LocalUserDefaultsTest, AMemberOfNoKnownFormIsKeptAsItIs) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("defaults.json"));
    // An object with neither of the two encoding keys, and next to it an array that is not all
    // strings. Both read as no value.
    const QJsonObject future{{QStringLiteral("kind"), 7}};
    ASSERT_TRUE(test::writeFile(
        file, *Json::encodeCompact(QJsonObject{{QStringLiteral("later"), future},
                                               {QStringLiteral("mixed"), QJsonArray{1, "a"}}})));
    LocalUserDefaults defaults(file);
    EXPECT_FALSE(defaults.value(QStringLiteral("later")).isValid());
    EXPECT_FALSE(defaults.value(QStringLiteral("mixed")).isValid());
    // Writing an unrelated key rewrites the file, and the members that could not be read have to
    // come through unchanged.
    defaults.setValue(QStringLiteral("installID"), QStringLiteral("ABC"));
    const QJsonObject stored = Json::parse(*FileIO::read(file))->toObject();
    EXPECT_EQ(stored.value(QStringLiteral("later")), future);
    EXPECT_EQ(stored.value(QStringLiteral("mixed")), (QJsonArray{1, "a"}));
}

TEST(LocalUserDefaultsTest, TheStandardFileFollowsTheConfigurationFolder) {
    // Created before the temporary home, so the path cannot be fixed at construction: it has to be
    // worked out anew when asked for, and to return to the earlier one once the temporary home is
    // gone.
    LocalUserDefaults defaults;
    const QString before = defaults.filePath();
    {
        test::TempHome home;
        EXPECT_EQ(defaults.filePath(), home.file(".config/velmora/defaults.json"));
        defaults.setValue(QStringLiteral("installID"), QStringLiteral("TEMP"));
        EXPECT_TRUE(QFileInfo::exists(home.file(".config/velmora/defaults.json")));
    }
    EXPECT_EQ(defaults.filePath(), before);
}

// The settings an older velmora wrote (an INI file through QSettings, kept
// as it wrote it in tests/fixtures/settings): every key reads as before
// under its stored name, is carried over whole at the first write, and the
// INI file stays as it is for an older velmora.
TEST(LocalUserDefaultsTest, TheSettingsOfAnOlderVersionAreCarriedOverWholeAndLeftAsTheyAre) {
    test::TempHome home;
    const QString folder = home.file(".config/velmora");
    const QString ini = folder + QStringLiteral("/defaults.ini");
    // Kept in memory so that the INI file can be compared byte for byte after the first write.
    const auto older =
        FileIO::read(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/settings/defaults.ini"));
    ASSERT_TRUE(older);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::writeFile(ini, *older));

    // The settings record as the older velmora stored it.
    Prefs prefs;
    prefs.hasSeenWelcome = true;
    prefs.showMenuIcon = false;
    prefs.toggleShortcut =
        Shortcut{49, Shortcut::Command | Shortcut::Shift, QStringLiteral("Space"), false};
    prefs.hotCorner = Prefs::Corner::bottomRight;
    prefs.mode = Prefs::Mode::compact;
    prefs.rows = 6;
    prefs.iconSize = 72.5;
    prefs.backdrop = Prefs::Backdrop::image;
    prefs.backdropImage = QStringLiteral("/home/ünïcode user/Pictures/sky, \"blue\".png");
    prefs.extraFolders = {QStringLiteral("/opt/apps, more"), QStringLiteral("/home/ü/Apps")};
    prefs.protectedApps = {QStringLiteral("com.apple.finder"),
                           QStringLiteral("org.gnome.Terminal.desktop")};
    prefs.workspaceShortcuts.insert(
        QStringLiteral("0F2B7C4E-5D3A-4B1E-9C8D-7A6B5C4D3E2F"),
        Shortcut{18, Shortcut::Control | Shortcut::Option, QStringLiteral("1"), false});
    prefs.askModelName = QStringLiteral("llama3 été ☃");
    prefs.shakeToOpen = true;
    prefs.shakeSensitivity = ShakeDetector::Sensitivity::firm;
    prefs.dismissedHabits = {QStringLiteral("a=b;c")};
    const GridFilter filter{QStringLiteral("Writing"),
                            {*parseUuid(QStringLiteral("11111111-2222-3333-4444-555555555555"))},
                            {},
                            std::nullopt};

    // Run twice, first with the values coming from the INI file and then from the JSON file alone,
    // so a key lost or changed in the move shows in the second run.
    const auto check = [&](const LocalUserDefaults& defaults) {
        EXPECT_EQ(Prefs::load(defaults), prefs);
        EXPECT_EQ(GridFilter::load(defaults), filter);
        EXPECT_EQ(defaults.value(QStringLiteral("velmora.cloud.applied")).toDouble(),
                  1717171717.125);
        EXPECT_EQ(defaults.value(QStringLiteral("velmora.update.dismissed")).toString(),
                  QStringLiteral("2.4.0"));
        EXPECT_TRUE(defaults.value(QStringLiteral("installPingSent")).toBool());
        EXPECT_EQ(defaults.value(QStringLiteral("installID")).toString(),
                  QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        EXPECT_EQ(defaults.value(QStringLiteral("velmora.settings")).toString(),
                  QStringLiteral("120 80 680 540"));
        // A settings record that did not parse was kept under a key of its own; it is carried over
        // as raw bytes without being interpreted.
        EXPECT_EQ(defaults.data(QStringLiteral("velmora.prefs.unreadable-1700000000000")),
                  QByteArray("{not json"));
        EXPECT_EQ(defaults.data(QStringLiteral("binary")), QByteArray("\x00\x01\xff\xfe zero", 9));
        EXPECT_EQ(defaults.value(QStringLiteral("list")).toStringList(),
                  QStringList({QStringLiteral("one"), QStringLiteral("two, three")}));
        EXPECT_EQ(defaults.value(QStringLiteral("count")).toInt(), 42);
        // A comma separates list items in an INI file of QSettings, so this text has to stay one
        // string and not turn into two.
        EXPECT_EQ(defaults.value(QStringLiteral("comma")).toString(),
                  QStringLiteral("left, right"));
        EXPECT_FALSE(defaults.value(QStringLiteral("off")).toBool());
        // QSettings treats the slash as a group, while here the whole text is the key.
        EXPECT_EQ(defaults.value(QStringLiteral("group/inner")).toString(),
                  QStringLiteral("nested"));
    };

    {
        LocalUserDefaults defaults;
        check(defaults);
        // Read only, until something is written.
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("defaults.ini")});
        // Stores the value the key already has, so the checks still hold afterwards. Even so the
        // write has to create the JSON file with all the keys in it.
        defaults.setValue(QStringLiteral("velmora.update.dismissed"), QStringLiteral("2.4.0"));
    }
    EXPECT_EQ(filesIn(folder),
              QStringList({QStringLiteral("defaults.ini"), QStringLiteral("defaults.json")}));
    EXPECT_EQ(FileIO::read(ini), older);
    // The new file holds every key by itself: the INI file is no longer read.
    ASSERT_TRUE(QFile::remove(ini));
    check(LocalUserDefaults());
}

// A settings file that does not read as one is set aside whole and the
// defaults start empty; the older INI file is not read in its place.
TEST(LocalUserDefaultsTest, AnUnreadableFileIsSetAsideAndNeverOverwritten) {
    // One text that is no JSON, one valid document of the wrong kind, and one that stops in the
    // middle of a string.
    const struct Row {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"not JSON", "velmora.prefs=1"},
        {"not an object", "[1, 2]"},
        {"cut short", "{\"installID\": \"AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("defaults.json"));
        const QString ini = dir.filePath(QStringLiteral("defaults.ini"));
        ASSERT_TRUE(test::writeFile(file, row.bytes));
        ASSERT_TRUE(test::writeFile(ini, "[General]\ninstallID=OLD\n"));
        test::CapturedWarnings warnings;
        // The INI file holds an installID of its own, so falling back to it would show as "OLD"
        // where no value is expected.
        LocalUserDefaults defaults(file, ini);
        EXPECT_FALSE(defaults.value(QStringLiteral("installID")).isValid());
        const QStringList aside = QDir(dir.path()).entryList({"defaults.json.unreadable-*"});
        // Must stop the test when it fails, because first() is called on the list right after.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(FileIO::read(dir.filePath(aside.first())), row.bytes);
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.first().contains(file));

        // The first write after the file was set aside starts a new one under the usual name, and
        // the copy keeps its bytes.
        defaults.setValue(QStringLiteral("installID"), QStringLiteral("NEW"));
        EXPECT_EQ(LocalUserDefaults(file).value(QStringLiteral("installID")),
                  QStringLiteral("NEW"));
        EXPECT_EQ(FileIO::read(dir.filePath(aside.first())), row.bytes);
    }
}

// A full disk: the file stays as it was written last, the changes since
// are kept and read back, told once, and written by the retry or the next
// change once there is room.
TEST(LocalUserDefaultsTest, ChangesAFullDiskKeptBackAreKeptToldOnceAndWrittenLater) {
    // Opened before the spy is attached, so the spy watches the same shared object that the rest
    // of the test uses.
    Shared<WriteFailures>::Scope failures;
    QSignalSpy told(&WriteFailures::shared(), &WriteFailures::told);
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    auto defaults = std::make_unique<LocalUserDefaults>(path);
    defaults->setValue("kept", "old");
    defaults->setValue("gone", "soon");
    const auto before = FileIO::read(path);
    ASSERT_TRUE(before);
    {
        test::CapturedWarnings warnings;
        // No file may grow past the present size of the settings file. The 400 letters stored next
        // make the contents longer than that, and they stay longer after "gone" is removed, so
        // each of the three writes fails. The limit ends with the block.
        test::FileSizeLimit full(rlim_t(before->size()));
        defaults->setValue("kept", QString(400, QLatin1Char('n')));
        defaults->remove("gone");
        defaults->setValue("added", "value");
    }
    EXPECT_EQ(FileIO::read(path), before) << "the file is neither emptied nor cut short";
    // A failed attempt leaves no partial file beside the real one.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("defaults.json")});
    // The file still holds the old contents, so these answers come from memory.
    EXPECT_EQ(defaults->value("kept").toString(), QString(400, QLatin1Char('n')));
    EXPECT_FALSE(defaults->value("gone").isValid());
    EXPECT_EQ(defaults->value("added").toString(), "value");
    // Three changes failed to be written, but only the first is told.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(WriteFailures::shared().failing(WriteFailures::Kind::settings));
    ASSERT_TRUE(WriteFailures::shared().retryTimer().isActive());

    // Fires the retry by hand instead of waiting for it. There is room again, so the pending
    // changes are written together and the failure is cleared.
    test::fireTimer(WriteFailures::shared().retryTimer());
    EXPECT_FALSE(WriteFailures::shared().failing(WriteFailures::Kind::settings));
    // The instance that held the changes in memory is destroyed first, so what follows can only
    // come from the file.
    defaults.reset();
    const LocalUserDefaults reread(path);
    EXPECT_EQ(reread.value("kept").toString(), QString(400, QLatin1Char('n')));
    EXPECT_FALSE(reread.value("gone").isValid());
    EXPECT_EQ(reread.value("added").toString(), "value");
    // The recovery is not announced as another failure.
    EXPECT_EQ(told.size(), 1);
}

} // namespace
} // namespace velmora
