/*
 * Checks what the stores do with files they refuse to read: the content is kept under another
 * name, one warning is given and loading goes on as if nothing were stored. The first test takes
 * each store to exactly its size cap and then one byte beyond it. The second covers content that
 * does not parse, and the settings, whose refused value moves to another key instead of another
 * file.
 */
#include "app/Prefs.h"
#include "core/base/FileIO.h"
#include "core/grid/BoardStore.h"
#include "core/grid/SavedLayouts.h"
#include "core/grid/UsageStore.h"
#include "core/history/DeskHistory.h"
#include "core/history/HabitLog.h"
#include "core/history/LaunchLog.h"
#include "core/workspaces/Workspace.h"
#include "platform/local/LocalUserDefaults.h"
#include "support/CapturedWarnings.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A valid document of `bytes` bytes: `json` followed by spaces.
QByteArray padded(const QByteArray& json, qint64 bytes) {
    // JSON allows spaces after the document, so only the size changes and not the meaning. The
    // size asked for must not be smaller than the document.
    return json + QByteArray(bytes - json.size(), ' ');
}

/// The files set aside beside `path`.
QStringList setAside(const QString& path) {
    const QFileInfo info(path);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
}

// The document is valid for its store, so once it is padded past the cap its size is the only
// reason to refuse it.
struct Store {
    const char* name;
    const char* file; // relative to the folder
    qint64 cap;
    QByteArray json;
    /// Loads the store in `folder`; true when it came back empty.
    std::function<bool(const QString& folder)> loadsEmpty;
};

} // namespace

TEST(StoreCapsTest, AStoreOverItsCapIsSetAsideWholeAndNamedOnStandardError) {
    const std::vector<Store> stores = {
        {"layout", "layout.json", BoardStore::kMaxFileBytes, R"({"tiles":[]})",
         [](const QString& d) {
             return !BoardStore(d + "/layout.json", d + "/LayoutHistory", 60).load();
         }},
        {"saved layout", "SavedLayouts/Work.json", BoardStore::kMaxFileBytes, R"({"tiles":[]})",
         [](const QString& d) { return !SavedLayouts(d + "/SavedLayouts").load("Work"); }},
        {"usage", "usage.json", UsageStore::kMaxFileBytes, R"({"entries":{}})",
         [](const QString& d) { return UsageStore::load(d + "/usage.json").entries.empty(); }},
        {"launch log", "launches.json", LaunchLog::kMaxFileBytes,
         R"({"events":[{"app":"a","at":1}],"limit":4000})",
         [](const QString& d) { return LaunchLog::load(d + "/launches.json").events.isEmpty(); }},
        {"habit log", "habits.json", HabitLog::kMaxFileBytes, R"({"events":[],"keepDays":42})",
         [](const QString& d) { return HabitLog::load(d + "/habits.json").events.isEmpty(); }},
        {"workspaces", "workspaces.json", Workspace::kMaxFileBytes, "[]",
         [](const QString& d) { return Workspace::load(d + "/workspaces.json").isEmpty(); }},
        {"desk day", "Desk/2024-03-02.json", DeskHistory::kMaxFileBytes, "[]",
         [](const QString& d) {
             return DeskHistory(d + "/Desk", 30, QTimeZone::utc()).all().isEmpty();
         }},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(store.file));

        // At the cap the file is read as usual.
        const QByteArray atCap = padded(store.json, store.cap);
        ASSERT_TRUE(writeFile(path, atCap));
        {
            CapturedWarnings warnings;
            // The result is ignored because several of these documents are empty even when read
            // properly. The missing warning and the file still in its place show that it was
            // accepted.
            store.loadsEmpty(dir.path());
            EXPECT_TRUE(warnings.lines.isEmpty()) << warnings.lines.join('\n').toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(path));

        // One byte more: set aside byte for byte, with one line naming it.
        const QByteArray over = padded(store.json, store.cap + 1);
        // Replaces the file from the step above. The cap itself is still allowed, so this is the
        // smallest size to be refused.
        ASSERT_TRUE(writeFile(path, over));
        // A new capture, so the count below covers this load alone.
        CapturedWarnings warnings;
        EXPECT_TRUE(store.loadsEmpty(dir.path()));
        EXPECT_FALSE(QFileInfo::exists(path));
        const QStringList aside = setAside(path);
        // Has to stop the test on failure, since first() needs a list that is not empty.
        ASSERT_EQ(aside.size(), 1);
        // The whole content is compared, padding included, so a copy cut at the cap would be
        // noticed.
        EXPECT_EQ(FileIO::read(QFileInfo(path).absolutePath() + "/" + aside.first()), over);
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.first().startsWith(path));
        EXPECT_EQ(warnings.categories.first(), "velmora.store");
        // The warning names the new file as well as the old path, so the user can find the data
        // again.
        EXPECT_TRUE(warnings.lines.first().contains(aside.first()));
    }
}

TEST(StoreCapsTest, UnreadableWorkspacesAndSettingsAreReportedAndKept) {
    QTemporaryDir dir;
    const QString workspaces = dir.filePath("workspaces.json");
    ASSERT_TRUE(FileIO::writeAtomically(workspaces, "{not a list"));
    {
        CapturedWarnings warnings;
        EXPECT_TRUE(Workspace::load(workspaces).isEmpty());
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.first().contains(workspaces));
    }

    // Settings: a value that does not read (or is too large) is reported,
    // and kept under another key when the settings are next saved.
    for (const QByteArray& bad : {QByteArray("{broken"), padded("{}", Prefs::kMaxBytes + 1)}) {
        // Fresh for each bad value, so exactly one kept key is expected in each round.
        MemoryDefaults defaults;
        // The first value is broken JSON. The second is a valid empty object, one byte over the
        // limit, so it can be refused only for its size.
        defaults.setValue(Prefs::kDefaultsKey, bad);
        CapturedWarnings warnings;
        // Loading falls back to the default settings; the bad value is moved only by the save
        // below.
        EXPECT_EQ(Prefs::load(defaults), Prefs());
        ASSERT_EQ(warnings.lines.size(), 1);
        EXPECT_TRUE(warnings.lines.first().contains(Prefs::kDefaultsKey));

        Prefs changed;
        // Differs from the defaults, so that the load after the save cannot pass by falling back
        // to them again.
        changed.hasSeenWelcome = true;
        Prefs::save(changed, defaults);
        EXPECT_EQ(Prefs::load(defaults), changed);
        QStringList keptKeys;
        for (auto it = defaults.values.cbegin(); it != defaults.values.cend(); ++it)
            if (it.key().startsWith(Prefs::kDefaultsKey + ".unreadable-"))
                keptKeys.append(it.key());
        ASSERT_EQ(keptKeys.size(), 1);
        EXPECT_EQ(defaults.values.value(keptKeys.first()).toByteArray(), bad);
    }

    // A readable value is replaced without anything kept aside.
    MemoryDefaults defaults;
    // The first save finds nothing stored and the second finds a readable value. Neither may add a
    // key, so one remains.
    Prefs::save(Prefs(), defaults);
    Prefs::save(Prefs(), defaults);
    EXPECT_EQ(defaults.values.size(), 1);

    // The settings file itself: one too large to be ours is set aside whole.
    const QString file = dir.filePath("defaults.json");
    const QByteArray huge = padded("{}", LocalUserDefaults::kMaxFileBytes + 1);
    ASSERT_TRUE(writeFile(file, huge));
    // Set up before the settings object is built, so the warning is caught whether the constructor
    // or the first lookup reads the file.
    CapturedWarnings warnings;
    LocalUserDefaults local(file);
    // With its file set aside, the store behaves as if it held no values.
    EXPECT_FALSE(local.value("anything").isValid());
    ASSERT_EQ(setAside(file).size(), 1);
    EXPECT_EQ(FileIO::read(dir.filePath(setAside(file).first())), huge);
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().contains(file));
}
