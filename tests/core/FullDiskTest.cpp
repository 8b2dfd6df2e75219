/*
 * Checks that a save which runs out of room reports the failure and leaves the earlier file as it
 * was. A limit on file size stands in for the full disk and holds only inside the block that
 * declares it. One test calls the atomic write directly, and one takes a table of stores through
 * the same three steps: a small save, a large one under the limit, and the large one again without
 * it. The last covers the login entry, which has no earlier file to keep.
 */
#include "app/Prefs.h"
#include "core/base/FileIO.h"
#include "core/base/StoreError.h"
#include "core/grid/BoardStore.h"
#include "core/grid/SavedLayouts.h"
#include "core/grid/UsageStore.h"
#include "core/history/DeskHistory.h"
#include "core/history/HabitLog.h"
#include "core/history/LaunchLog.h"
#include "core/workspaces/Workspace.h"
#include "platform/local/LocalLoginItem.h"
#include "platform/local/LocalUserDefaults.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace velmora;
using velmora::test::FileSizeLimit;

namespace {

/// Names of the files in `folder`, temporary files included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Noon UTC on the n-th day after 1 March 2024: day(0) is 1 March and day(1) is 2 March, the date
// in the desk store's file name.
QDateTime day(int n) {
    return QDateTime(QDate(2024, 3, 1).addDays(n), QTime(12, 0), QTimeZone::utc());
}

// The ids differ by index and every tile adds to the saved document, so the file grows with the
// count.
Board boardOf(int tiles) {
    Board board;
    for (int i = 0; i < tiles; ++i)
        board.tiles.push_back(Tile::app(QStringLiteral("org.example.App%1").arg(i)));
    return board;
}

struct Store {
    const char* name;
    /// The file the store keeps, relative to its folder.
    const char* file;
    /// Saves a value of `size` items in `folder`: true when saved, false
    /// when the failure was reported, none for stores that report it
    /// elsewhere (the settings).
    std::function<std::optional<bool>(const QString& folder, int size)> save;
};

// Turns the stores that throw into the true or false that Store::save returns. Only StoreError
// counts as a reported failure; another exception passes through and fails the test.
template <typename Save> std::optional<bool> throwing(Save save) {
    try {
        save();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace

// A write cut short (a full disk) must never rename the short temporary
// file over the good one: small files are written through Qt's buffer in
// one flush at the end, large ones directly.
TEST(FullDiskTest, AShortWriteKeepsTheOldFileAndReportsTheError) {
    // Both sizes exceed the limit of 8192 bytes, while the old file of 4000 fits. With 9000 bytes
    // the first 8192 could still reach the disk, so the failure may show only when the buffer is
    // flushed; 200000 bytes take the direct way.
    for (const qsizetype size : {qsizetype(9000), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("layout.json"));
        const QByteArray old(4000, 'o');
        ASSERT_TRUE(FileIO::writeAtomically(path, old));
        QString error;
        bool saved = true;
        {
            FileSizeLimit limit(8192);
            saved = FileIO::writeAtomically(path, QByteArray(size, 'n'), &error);
        }
        // These checks come after the block because the limit has to be gone before the files are
        // looked at.
        EXPECT_FALSE(saved);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FileIO::read(path), old);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("layout.json")})
            << "the partly written temporary file is removed";
    }
}

TEST(FullDiskTest, EveryStoreKeepsItsFileWhenTheDiskIsFull) {
    // Each save function builds its store anew, so nothing passes from one save to the next except
    // through the files in the folder.
    const std::vector<Store> stores = {
        {"layout", "layout.json",
         [](const QString& d, int n) {
             return throwing([&] {
                 BoardStore(d + "/layout.json", d + "/LayoutHistory", 5)
                     .save(boardOf(n), std::nullopt);
             });
         }},
        {"saved layout", "SavedLayouts/Work.json",
         [](const QString& d, int n) {
             return throwing([&] {
                 SavedLayouts(d + "/SavedLayouts").save(boardOf(n), QStringLiteral("Work"));
             });
         }},
        {"workspaces", "workspaces.json",
         [](const QString& d, int n) -> std::optional<bool> {
             QList<Workspace> list;
             for (int i = 0; i < n; ++i) {
                 Workspace w;
                 w.id = QUuid::createUuid();
                 w.name = QStringLiteral("Workspace %1").arg(i);
                 list.append(w);
             }
             return Workspace::save(list, d + "/workspaces.json");
         }},
        {"usage", "usage.json",
         [](const QString& d, int n) -> std::optional<bool> {
             UsageStore usage;
             // The index modulo 20 keeps the dates between 1 and 20 March, however many entries
             // are recorded.
             for (int i = 0; i < n; ++i)
                 usage.record(QStringLiteral("org.example.App%1").arg(i), day(i % 20));
             return usage.save(d + "/usage.json");
         }},
        {"launch log", "launches.json",
         [](const QString& d, int n) -> std::optional<bool> {
             LaunchLog log;
             for (int i = 0; i < n; ++i)
                 log.record(QStringLiteral("org.example.App%1").arg(i), day(i % 20), std::nullopt);
             return log.save(d + "/launches.json");
         }},
        {"habit log", "habits.json",
         [](const QString& d, int n) -> std::optional<bool> {
             HabitLog log;
             for (int i = 0; i < n; ++i)
                 log.record(QStringLiteral("org.example.App%1").arg(i), day(i % 20),
                            QTimeZone::utc());
             return log.save(d + "/habits.json");
         }},
        {"desk day", "Desk/2024-03-02.json",
         [](const QString& d, int n) -> std::optional<bool> {
             DeskHistory history(d + "/Desk", 30, QTimeZone::utc());
             DeskSnapshot snapshot;
             // Two items give 12:00:02 and 300 give 12:05:00, both on 2 March, so the small and
             // the large save go to the same day's file.
             snapshot.date = day(1).addSecs(n);
             for (int i = 0; i < n; ++i)
                 snapshot.apps.append(QStringLiteral("org.example.App%1").arg(i));
             snapshot.reason = DeskSnapshot::Reason::manual;
             QString error;
             const auto appended = history.append(snapshot, &error);
             return appended.has_value();
         }},
        {"settings", "defaults.json",
         [](const QString& d, int n) -> std::optional<bool> {
             LocalUserDefaults defaults(d + "/defaults.json");
             // Forty characters for each item: 80 for the small save and 12000 for the large one,
             // far more than the 64 spare bytes allowed below.
             defaults.setValue(QStringLiteral("names"), QString(n * 40, QLatin1Char('n')));
             return std::nullopt;
         }},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(store.file));
        // The settings return no result, which counts as success here; the check that the file
        // exists and has content covers them.
        ASSERT_EQ(store.save(dir.path(), 2).value_or(true), true);
        const auto before = FileIO::read(path);
        ASSERT_TRUE(before && !before->isEmpty());

        // Taken from the file's own path, since some stores write to a subfolder and a leftover
        // would lie there, not in the top folder.
        const QString folder = QFileInfo(path).absolutePath();
        const QStringList filesBefore = filesIn(folder);
        std::optional<bool> saved;
        {
            // The limit follows the size of the small file: that file would still fit, with 64
            // bytes to spare, but 300 items do not. A fixed number would not suit every store.
            FileSizeLimit limit(rlim_t(before->size() + 64));
            saved = store.save(dir.path(), 300);
        }
        // No result means the store reports its errors elsewhere, so only the file itself can be
        // checked.
        if (saved) {
            EXPECT_FALSE(*saved) << "the failure is reported";
        }
        EXPECT_EQ(FileIO::read(path), before) << "the old file is kept whole";
        EXPECT_EQ(filesIn(folder), filesBefore) << "no partly written file is left";

        // With room again the new value is saved.
        EXPECT_EQ(store.save(dir.path(), 300).value_or(true), true);
        // The larger size also shows that the 300 items really needed more room than the small
        // file had.
        const auto after = FileIO::read(path);
        ASSERT_TRUE(after);
        EXPECT_GT(after->size(), before->size());
    }
}

TEST(FullDiskTest, TheLoginEntryIsNotLeftShort) {
    test::TempHome home;
    // The program path alone has 6005 characters, so an entry that holds it cannot fit in the 1024
    // bytes allowed below.
    const QString longProgram = QStringLiteral("/opt/") + QString(6000, QLatin1Char('p'));
    LocalLoginItem item(longProgram);
    std::optional<QString> failure;
    {
        FileSizeLimit limit(1024);
        failure = item.setEnabled(true);
    }
    // The optional holds the error, so a value means failure and an empty one would mean success.
    EXPECT_TRUE(failure.has_value());
    EXPECT_FALSE(QFileInfo::exists(LocalLoginItem::entryPath()));
}
