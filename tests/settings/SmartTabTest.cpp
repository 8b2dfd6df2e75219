// The settings' Smart tab: its rows follow the services they show, and its
// destructive buttons report a failure instead of zeroing what they show.

#include "settings/SmartTab.h"

#include "core/base/FileIO.h"
#include "core/host/VelmoraPaths.h"
#include "settings/SettingsTabTestSupport.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmora {
namespace {

using namespace velmora::test;

// Gives the workspace a fresh random id. The filters below refer to workspaces by id, so a name on
// its own never makes two of them match.
Workspace workspace(const QString& name) {
    Workspace w;
    w.id = QUuid::createUuid();
    w.name = name;
    return w;
}

// focusSummary gets the filter and the list of saved workspaces. When the filter's single
// workspace id is found in that list, its name wins over the stored folder and workspace lists;
// otherwise the sizes of those lists are printed.
TEST(SmartTabFocusSummaryTest, OnlyASavedWorkspaceIsNamedElseTheStoredCountsAreGiven) {
    const Workspace writing = workspace(QStringLiteral("Writing"));
    const QUuid gone = QUuid::createUuid();
    const QList<QUuid> two = {QUuid::createUuid(), QUuid::createUuid()};
    struct Case {
        const char* name;
        GridFilter filter;
        QString summary;
    };
    // The filter's second field holds folders and its third holds workspaces. In the deleted case
    // the id is in no saved workspace, so {two, {gone}} reads as "2 folders, 1 workspace", with
    // the singular for one. The last case has no single workspace at all, and its empty folder
    // list still prints as "0 folders".
    const std::vector<Case> cases = {
        {"only a saved workspace",
         {QStringLiteral("Work"), two, two, writing.id},
         QStringLiteral("Focus filter: only Writing")},
        {"only a deleted workspace",
         {QStringLiteral("Work"), two, {gone}, gone},
         QStringLiteral("Focus filter: 2 folders, 1 workspace")},
        {"folders and workspaces",
         {QStringLiteral("Work"), {}, two, std::nullopt},
         QStringLiteral("Focus filter: 0 folders, 2 workspaces")},
    };
    // "Other" stands first in the saved list, so the first case passes when the lookup goes by id
    // and fails if it takes the first entry.
    for (const Case& c : cases)
        EXPECT_EQ(SmartTab::focusSummary(c.filter, {workspace(QStringLiteral("Other")), writing}),
                  c.summary)
            << c.name;
}

// The last field of Shortcut is the disabled flag. shown() turns a stored shortcut into an
// optional for the recorder side, and stored() goes the other way. An enabled shortcut passes
// through both unchanged.
TEST(SmartTabShortcutTest, ADisabledShortcutReadsAsNoneAndNoneIsStoredDisabled) {
    const Shortcut set{40, Shortcut::Control, QStringLiteral("K"), false};
    EXPECT_EQ(SmartTab::shown(set), set);
    // The key and modifier are still set here, so the flag alone decides that nothing is shown.
    EXPECT_EQ(SmartTab::shown(Shortcut{40, Shortcut::Control, QStringLiteral("K"), true}),
              std::nullopt);
    // An absent shortcut becomes zero key, zero modifiers and an empty label with the flag set.
    // The former key is therefore not recoverable from what stored() returns for none.
    EXPECT_EQ(SmartTab::stored(std::nullopt), (Shortcut{0, 0, QString(), true}));
    EXPECT_EQ(SmartTab::stored(set), set);
}

// modelAddressProblem returns no value for an accepted address and a message for a refused one.
TEST(SmartTabModelAddressTest, OnlyAnHttpAddressWithAHostIsTaken) {
    struct Case {
        const char* text;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:11434/v1", true},
        {"  https://localhost:8080  ", true},
        {"http://[::1]:8080/v1", true},
        // Another computer is a valid address; the status line says it is
        // never used.
        {"http://192.168.1.5:8080/v1", true},
        {"", false},
        {"   ", false},
        {"127.0.0.1:11434", false},
        {"localhost:11434/v1", false},
        {"ftp://127.0.0.1/v1", false},
        {"file:///run/model.sock", false},
        {"http://", false},
        {"http:///v1", false},
        {"http://exa mple/v1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> problem =
            SmartTab::modelAddressProblem(QString::fromUtf8(c.text));
        EXPECT_EQ(problem.has_value(), !c.taken);
        // The check above does not stop the test when it fails, so the optional is tested before
        // it is read. Each refusal must quote a full example address the user can copy.
        if (problem) {
            EXPECT_TRUE(problem->contains(QStringLiteral("http://127.0.0.1:11434/v1")));
        }
    }
}

// GoogleTest builds a new fixture object for each test. The order of the members matters: f must
// be constructed before model, whose initialiser calls f.start().
class SmartTabTest : public ::testing::Test {
protected:
    ModelFixture f;
    AppModel& model = f.start();
};

TEST_F(SmartTabTest, TheModelFieldsStoreWhatIsValidAndKeepARefusedAddressInView) {
    // The override is set before the tab is made, so the status row has a fixed answer and does
    // not depend on a model server running on the test machine.
    AskEngine::setStatusOverride(AskEngine::ModelStatus{true, QStringLiteral("Model ready.")});
    SmartTab tab(Settings::shared(), model.grid(), model.workspaceLibrary(), model.navigation());
    // isVisible() is false for any child of a hidden window. Without show() the checks for a
    // hidden problem label would pass for the wrong reason, and those for a visible one would
    // fail.
    tab.show();
    auto* address = tab.findChild<QLineEdit*>(QStringLiteral("askModelURL"));
    auto* name = tab.findChild<QLineEdit*>(QStringLiteral("askModelName"));
    auto* problem = tab.findChild<QLabel*>(QStringLiteral("askModelURLProblem"));
    ASSERT_TRUE(address && name && problem);
    EXPECT_EQ(address->text(), QStringLiteral("http://127.0.0.1:11434/v1"));
    EXPECT_EQ(name->text(), QString());
    EXPECT_FALSE(problem->isVisible());

    address->setText(QStringLiteral(" http://127.0.0.1:8080/v1 "));
    // setText() does not emit editingFinished, so the signal is sent by hand to stand for the user
    // leaving the field. The spaces typed around the address are not stored.
    emit address->editingFinished();
    EXPECT_EQ(model.prefs().askModelURL, QStringLiteral("http://127.0.0.1:8080/v1"));
    EXPECT_FALSE(problem->isVisible());

    // Refused: the stored address stays, the typed text stays in the field,
    // also when another setting is written meanwhile.
    address->setText(QStringLiteral("127.0.0.1:9000"));
    emit address->editingFinished();
    EXPECT_EQ(model.prefs().askModelURL, QStringLiteral("http://127.0.0.1:8080/v1"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().contains(QStringLiteral("127.0.0.1:9000")));
    // Toggling an unrelated setting sends a preference change through the model while the stored
    // address stays at port 8080. The refresh must not put that address over the refused text.
    Prefs prefs = model.prefs();
    prefs.askUseModel = !prefs.askUseModel;
    model.setPrefs(prefs);
    EXPECT_EQ(address->text(), QStringLiteral("127.0.0.1:9000"));
    EXPECT_TRUE(problem->isVisible());

    // A change of the stored address from elsewhere is shown, and the
    // refusal is gone with the text it was about.
    prefs.askModelURL = QStringLiteral("http://localhost:11434/v1");
    model.setPrefs(prefs);
    EXPECT_EQ(address->text(), QStringLiteral("http://localhost:11434/v1"));
    EXPECT_FALSE(problem->isVisible());

    // The model's name is taken trimmed; empty means the server's first.
    for (const auto& [typed, stored] :
         {std::pair{" llama3.2:3b ", "llama3.2:3b"}, std::pair{"  ", ""}}) {
        name->setText(QString::fromUtf8(typed));
        emit name->editingFinished();
        EXPECT_EQ(model.prefs().askModelName, QString::fromUtf8(stored));
    }
    // The override is static and would outlive this test, so it is cleared for those that follow.
    AskEngine::setStatusOverride(std::nullopt);
}

// One tab stays alive while the services change underneath it. Labels and rows are looked up again
// after each change, so the test does not rely on the old widgets surviving a refresh.
TEST_F(SmartTabTest, RowsFollowTheServices) {
    AskEngine::setStatusOverride(AskEngine::ModelStatus{true, QStringLiteral("Model ready.")});
    SmartTab tab(Settings::shared(), model.grid(), model.workspaceLibrary(), model.navigation());
    EXPECT_EQ(labelNamed(tab, QStringLiteral("askStatusText"))->text(),
              QStringLiteral("Model ready."));
    AskEngine::setStatusOverride(AskEngine::ModelStatus{false, QStringLiteral("No model.")});
    EXPECT_EQ(labelNamed(tab, QStringLiteral("askStatusText"))->text(),
              QStringLiteral("No model."));
    AskEngine::setStatusOverride(std::nullopt);

    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("habit")).isEmpty());
    HabitDetector::Habit habit;
    habit.apps = {QStringLiteral("com.a"), QStringLiteral("com.b"), QStringLiteral("com.c")};
    habit.days = 4;
    habit.minute = 540;
    // The second argument is the number of openings, which the "Learned from 12" check below reads
    // back.
    HabitCenter::shared().demo({habit}, 12);
    const QList<QWidget*> habits = rowsNamed(tab, QStringLiteral("habit"));
    ASSERT_EQ(habits.size(), 1);
    // The expected time comes from the service itself, so the test does not fix a clock format.
    const QString time = HabitCenter::shared().timeText(habit);
    EXPECT_TRUE(rowText(habits[0]).endsWith(QStringLiteral("Around ") + time +
                                            QStringLiteral(" on 4 days")));
    EXPECT_EQ(buttonIn(habits[0], QStringLiteral("saveHabitOpen"))->text(),
              QStringLiteral("Save + open at ") + time);
    // The count of openings is read when the tab is made.
    SmartTab again(Settings::shared(), model.grid(), model.workspaceLibrary(), model.navigation());
    // The space after the number matters: without it, a count of 120 would match as well.
    EXPECT_TRUE(labelNamed(again, QStringLiteral("habitOpenings"))
                    ->text()
                    .startsWith(QStringLiteral("Learned from 12 ")));

    SpotlightIndex::shared().setIndexed({3, 7});
    EXPECT_EQ(labelNamed(tab, QStringLiteral("indexed"))->text(),
              QStringLiteral("3 workspaces and 7 folders indexed"));

    EXPECT_EQ(labelNamed(tab, QStringLiteral("focusSummary"))->text(),
              QStringLiteral("No Focus filter is on now"));
    // One folder and no workspaces covers both the singular and the plural form in a single
    // summary.
    model.setFocusFilter(
        GridFilter{QStringLiteral("Work"), {QUuid::createUuid()}, {}, std::nullopt});
    EXPECT_EQ(labelNamed(tab, QStringLiteral("focusSummary"))->text(),
              QStringLiteral("Focus filter: 1 folder, 0 workspaces"));
    QAbstractButton* clear = tab.findChild<QAbstractButton*>(QStringLiteral("clearFocusFilter"));
    ASSERT_NE(clear, nullptr);
    // click() runs the connected slots before it returns. The button must clear the filter in the
    // model, and the summary must then follow the model.
    clear->click();
    EXPECT_EQ(model.focusFilter(), std::nullopt);
    EXPECT_EQ(labelNamed(tab, QStringLiteral("focusSummary"))->text(),
              QStringLiteral("No Focus filter is on now"));
}

/// Makes `file` impossible to delete (also for root), and deletable again
/// when it ends; `held` is false when this file system cannot do that.
struct Undeletable {
    // Permission bits do not stop root, so root sets the immutable attribute on the file itself.
    // For other users, deleting a file depends on write access to its directory, so that access is
    // taken from the parent. A chattr that cannot start or exits with an error leaves held false.
    explicit Undeletable(QString file) : file_(std::move(file)) {
        if (::geteuid() == 0)
            held = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file_}) == 0;
        else
            held =
                QFile::setPermissions(QFileInfo(file_).path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Runs on every way out of the scope, including a skipped test, so that the file can be
    // deleted again afterwards.
    ~Undeletable() {
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file_});
        else
            QFile::setPermissions(QFileInfo(file_).path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString file_;
    bool held = false;
};

TEST_F(SmartTabTest, DeletingHistoryAndHabitsKeepsTheCountsWhenItFails) {
    // The snapshot is on disk before the tab is made, and its array has one entry, which gives the
    // starting count of 1.
    const QString day = QDir(VelmoraPaths::desk()).filePath(QStringLiteral("2026-01-01.json"));
    ASSERT_TRUE(QDir().mkpath(VelmoraPaths::desk()));
    ASSERT_TRUE(FileIO::writeAtomically(
        day, R"([{"date":788918400,"apps":["x"],"hidden":[],"windows":[],"reason":"manual"}])"));
    SmartTab tab(Settings::shared(), model.grid(), model.workspaceLibrary(), model.navigation());
    // This pointer is kept for the whole test, so the label must be updated in place when the
    // count changes.
    QLabel* count = labelNamed(tab, QStringLiteral("deskCount"));
    EXPECT_EQ(tab.deskCount(), 1);
    QAbstractButton* remove = tab.findChild<QAbstractButton*>(QStringLiteral("deleteDeskHistory"));
    {
        // The inner scope ends the hold before the second click, which needs the file to be
        // deletable. The skip comes before the first click, since without a hold that click would
        // really delete the history.
        Undeletable stuck(day);
        if (!stuck.held)
            GTEST_SKIP() << "this file system cannot keep a file from being deleted";
        remove->click();
        EXPECT_EQ(tab.deskCount(), 1);
        EXPECT_EQ(count->text(), QStringLiteral("1 snapshot"));
        EXPECT_TRUE(ModelFixture::lastToast().startsWith(
            QStringLiteral("Couldn't delete the desk history")));
    }
    remove->click();
    EXPECT_EQ(tab.deskCount(), 0);
    EXPECT_EQ(count->text(), QStringLiteral("0 snapshots"));
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Desk history deleted"));
    // Success removes the directory as a whole, not just the day's file.
    EXPECT_FALSE(QFileInfo::exists(VelmoraPaths::desk()));
    // Already empty: still confirmed.
    remove->click();
    EXPECT_EQ(ModelFixture::lastToast(), QStringLiteral("Desk history deleted"));

    // Habits whose file cannot be removed stay learned, count included.
    HabitDetector::Habit habit;
    habit.apps = {QStringLiteral("com.a"), QStringLiteral("com.b"), QStringLiteral("com.c")};
    HabitCenter::shared().demo({habit}, 5);
    // A directory with a child now stands at the path of the habits file. It cannot be removed as
    // a file, nor as an empty directory, and this holds for root too, so Undeletable is not needed
    // here.
    ASSERT_TRUE(QDir().mkpath(VelmoraPaths::habits() + QStringLiteral("/in-the-way")));
    tab.findChild<QAbstractButton*>(QStringLiteral("forgetHabits"))->click();
    // The tab was made before demo() set 5, so reading 5 here means the label has been refreshed
    // since, with the count that was kept.
    EXPECT_TRUE(labelNamed(tab, QStringLiteral("habitOpenings"))
                    ->text()
                    .startsWith(QStringLiteral("Learned from 5 ")));
    EXPECT_EQ(rowsNamed(tab, QStringLiteral("habit")).size(), 1);
    // With the obstacle gone, nothing is left at the path. Forgetting must succeed on a missing
    // file and then clear both the count and the rows.
    ASSERT_TRUE(QDir(VelmoraPaths::habits()).removeRecursively());
    tab.findChild<QAbstractButton*>(QStringLiteral("forgetHabits"))->click();
    EXPECT_TRUE(labelNamed(tab, QStringLiteral("habitOpenings"))
                    ->text()
                    .startsWith(QStringLiteral("Learned from 0 ")));
    EXPECT_TRUE(rowsNamed(tab, QStringLiteral("habit")).isEmpty());
}

} // namespace
} // namespace velmora
