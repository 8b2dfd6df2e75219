/*
 * Checks how Focus modes and the active mode are read from two JSON files in one directory.
 * ModeConfigurations.json supplies identifiers and display names, and Assertions.json supplies the
 * records from which the active identifier is taken. Small helpers build both documents as text
 * and write them below a temporary home, so a test controls exactly what the reader finds. Looking
 * up the active mode joins the two files, and the identifier stands in when no name can be found.
 */
#include "core/workspaces/FocusReader.h"

#include "core/host/SystemLocations.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velmora;
using velmora::test::TempHome;
using Mode = FocusReader::Mode;

namespace {

// Creates the parent folders and replaces any earlier content, which lets a loop write the same
// file again for the next row. The file is closed on return, before the reader opens it.
// ASSERT_TRUE requires this function to return void.
void write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The entries go in as raw JSON members. The extra header stands beside "data" to show that
// unknown keys do no harm.
QByteArray configurations(const QByteArray& entries) {
    return R"({"data":[{"modeConfigurations":{)" + entries + R"(}}],"header":{"x":1}})";
}

// An empty argument gives a valid document with an empty record list, which means that no Focus is
// on.
QByteArray assertions(const QByteArray& records) {
    return R"({"data":[{"storeAssertionRecords":[)" + records + R"(]}]})";
}

QByteArray record(const char* identifier) {
    return QByteArray(R"({"assertionDetails":{"assertionDetailsModeIdentifier":")") + identifier +
           R"("},"assertionStartDateTimestamp":1})";
}

// Four complete modes, deliberately out of order, are followed by three entries that lack a mode,
// a name, or a name that is text.
const QByteArray kThreeModes =
    configurations(R"("com.apple.focus.work":{"mode":{"name":"Work","symbol":"bag"}},)"
                   R"("com.apple.donotdisturb.mode.default":{"mode":{"name":"Do Not Disturb"}},)"
                   R"("com.apple.focus.personal":{"mode":{"name":"Personal"}},)"
                   R"("lower":{"mode":{"name":"reading"}},)"
                   R"("noMode":{"other":{}},)"
                   R"("noName":{"mode":{"symbol":"x"}},)"
                   R"("numberName":{"mode":{"name":7}})");

} // namespace

TEST(FocusReaderTest, DefaultDirectoryFollowsHome) {
    TempHome home;
    EXPECT_EQ(FocusReader::defaultDirectory(QStringLiteral("/Users/me")),
              QStringLiteral("/Users/me/Library/DoNotDisturb/DB"));
    // Without an argument the home comes from the platform's SystemLocations, which must follow
    // the temporary home for the check below to hold.
    EXPECT_EQ(FocusReader::defaultDirectory(),
              Platform::get<SystemLocations>().inHome(QStringLiteral("Library/DoNotDisturb/DB")));
    EXPECT_TRUE(FocusReader::defaultDirectory().startsWith(home.path()));
}

TEST(FocusReaderTest, ModesSortedByPlainOrderAndIncompleteEntriesLeftOut) {
    TempHome home;
    const QString dir = FocusReader::defaultDirectory(home.path());
    write(dir + "/ModeConfigurations.json", kThreeModes);
    EXPECT_TRUE(FocusReader::canRead(dir));
    // Plain order puts capitals before small letters, so "reading" comes after "Work"; a sort by
    // dictionary rules would place it before. The identifiers happen to fall in the same order
    // here.
    EXPECT_EQ(FocusReader::modes(dir),
              (QList<Mode>{{"com.apple.donotdisturb.mode.default", "Do Not Disturb"},
                           {"com.apple.focus.personal", "Personal"},
                           {"com.apple.focus.work", "Work"},
                           {"lower", "reading"}}));
}

TEST(FocusReaderTest, UnreadableShapes) {
    struct Row {
        const char* name;
        QByteArray json;
    };
    // One wrong element spoils the whole file: the stray 3 and the text under "b" both stand
    // beside valid objects, and still nothing is returned.
    const Row rows[] = {
        {"not JSON", "{\"data\":["},
        {"top level array", "[]"},
        {"data missing", R"({"other":[]})"},
        {"data empty", R"({"data":[]})"},
        {"data not all objects", R"({"data":[{"modeConfigurations":{}}, 3]})"},
        {"configurations an array", R"({"data":[{"modeConfigurations":[]}]})"},
        {"a configuration not an object",
         R"({"data":[{"modeConfigurations":{"a":{"mode":{"name":"A"}},"b":"x"}}]})"},
    };
    TempHome home;
    const QString dir = home.file(QStringLiteral("DB"));
    for (const Row& row : rows) {
        write(dir + "/ModeConfigurations.json", row.json);
        EXPECT_TRUE(FocusReader::modes(dir).isEmpty()) << row.name;
        // The same text now serves as the assertions file. None of these shapes contains assertion
        // records, so no mode can be active.
        write(dir + "/Assertions.json", row.json);
        EXPECT_FALSE(FocusReader::active(dir)) << row.name;
    }
}

TEST(FocusReaderTest, ActiveMode) {
    struct Row {
        const char* name;
        QByteArray assertions;
        std::optional<Mode> expected;
    };
    // The last usable record decides. Records without a text identifier are passed over, so Work
    // still wins with two such records after it. A record that is no object at all makes the whole
    // list unreadable instead.
    const Row rows[] = {
        {"no records means no Focus", assertions(""), std::nullopt},
        {"last of two wins",
         assertions(record("com.apple.focus.work") + "," + record("com.apple.focus.personal")),
         Mode{"com.apple.focus.personal", "Personal"}},
        {"record without details is skipped",
         assertions(record("com.apple.focus.work") + R"(,{"other":1},{"assertionDetails":{}})"),
         Mode{"com.apple.focus.work", "Work"}},
        {"identifier of another type is skipped",
         assertions(record("com.apple.focus.work") +
                    R"(,{"assertionDetails":{"assertionDetailsModeIdentifier":5}})"),
         Mode{"com.apple.focus.work", "Work"}},
        {"unknown identifier names itself", assertions(record("com.example.sleep")),
         Mode{"com.example.sleep", "com.example.sleep"}},
        {"records not an array", R"({"data":[{"storeAssertionRecords":{"assertionDetails":{}}}]})",
         std::nullopt},
        {"records not all objects", assertions(record("com.apple.focus.work") + ",\"x\""),
         std::nullopt},
    };
    TempHome home;
    const QString dir = home.file(QStringLiteral("DB"));
    // Written once before the loop, since the rows change only the assertions and need the same
    // names to look up.
    write(dir + "/ModeConfigurations.json", kThreeModes);
    for (const Row& row : rows) {
        write(dir + "/Assertions.json", row.assertions);
        EXPECT_EQ(FocusReader::active(dir), row.expected) << row.name;
    }

    // The configurations cannot be read: the identifier stands for the name.
    QFile::remove(dir + "/ModeConfigurations.json");
    write(dir + "/Assertions.json", assertions(record("com.apple.focus.work")));
    EXPECT_EQ(FocusReader::active(dir), (Mode{"com.apple.focus.work", "com.apple.focus.work"}));
}

TEST(FocusReaderTest, NothingToRead) {
    TempHome home;
    const QString dir = home.file(QStringLiteral("DB"));
    EXPECT_FALSE(FocusReader::canRead(dir));
    EXPECT_TRUE(FocusReader::modes(dir).isEmpty());
    EXPECT_FALSE(FocusReader::active(dir));

    // A folder where the file should be is no readable file.
    QDir().mkpath(dir + "/ModeConfigurations.json");
    EXPECT_FALSE(FocusReader::canRead(dir));
    EXPECT_TRUE(FocusReader::modes(dir).isEmpty());

    // Without permission (Full Disk Access on a Mac) nothing is read. The
    // superuser reads any file, so this only shows for an ordinary user.
    const QString locked = home.file(QStringLiteral("Locked"));
    // A second folder is needed because the first now has a directory where the file would go. The
    // permissions are cleared after writing, as the helper could not open the file otherwise.
    write(locked + "/ModeConfigurations.json", kThreeModes);
    QFile::setPermissions(locked + "/ModeConfigurations.json", QFileDevice::Permissions());
    if (::geteuid() != 0) {
        EXPECT_FALSE(FocusReader::canRead(locked));
        EXPECT_TRUE(FocusReader::modes(locked).isEmpty());
    }
}
