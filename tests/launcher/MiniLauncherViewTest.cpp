/*
 * Drives a MiniLauncherView with key clicks and direct calls, then reads back what the user would
 * see: the middle area, the highlight, the home sections and the requests to close. MiniFixture
 * installs numbered apps, starts the model and then builds and shows the view, whose close
 * callback just counts. From there a test changes the query or the model and checks the view
 * against it. LauncherController, HabitCenter and IconCache are reached through shared(), not
 * owned by the fixture, so tests that change them tidy up where it matters to what follows.
 */
#include "launcher/MiniLauncherView.h"

#include "launcher/IconCache.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/MiniLauncherWindow.h"
#include "smart/HabitCenter.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using namespace velmora::test;

namespace {

struct MiniFixture {
    ModelFixture f;
    int closes = 0;
    // Declared last, so it is destroyed first: the callback it holds writes to closes, and the
    // view works on the model in f.
    std::unique_ptr<MiniLauncherView> view;

    /// Installs "Note 01" ... "Note <count>" and starts the model.
    explicit MiniFixture(int count) {
        // Both numbers are padded to two digits, so i = 3 gives "Note 03" and
        // "com.example.note03". Up to 99 apps, sorting the names as text also sorts them by
        // number.
        for (int i = 1; i <= count; ++i)
            f.install(QStringLiteral("Note %1").arg(i, 2, 10, QLatin1Char('0')),
                      QStringLiteral("com.example.note%1").arg(i, 2, 10, QLatin1Char('0')));
        f.start();
        // The callback does not hide or destroy the view, so a test can go on using it after a
        // close was asked for.
        view = std::make_unique<MiniLauncherView>([this] { ++closes; });
        view->show();
    }
    void type(const QString& text) { QTest::keyClicks(view->field(), text); }
    void key(Qt::Key k) { QTest::keyClick(view->field(), k); }
    // The search goes through all levels below the view and takes hidden labels too, so a text in
    // this list exists but is not proved to be visible.
    QStringList labels() const {
        QStringList list;
        for (QLabel* label : view->findChildren<QLabel*>())
            list.append(label->text());
        return list;
    }
};

} // namespace

TEST(MiniLauncherTest, TheQueryChoosesTheMiddleArea) {
    MiniFixture t(3);
    struct Case {
        const char* query;
        MiniLauncherView::Middle middle;
        // Null means the question is not checked for this case; "" means it is checked and must be
        // empty.
        const char* question;
    };
    // Blank text and a query without hits both fall back to home. A leading question mark selects
    // ask, and the spaces around the rest are dropped. The last row spells the full-width question
    // mark U+FF1F in UTF-8, which must work like the ASCII one.
    const Case cases[] = {
        {"   ", MiniLauncherView::Middle::home, nullptr},
        {"zzzz", MiniLauncherView::Middle::home, nullptr},
        {"note", MiniLauncherView::Middle::results, nullptr},
        {"?", MiniLauncherView::Middle::ask, ""},
        {"?  plan my day ", MiniLauncherView::Middle::ask, "plan my day"},
        {"\xEF\xBC\x9F plan my day", MiniLauncherView::Middle::ask, "plan my day"},
    };
    for (const Case& c : cases) {
        t.view->setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(t.view->middle(), c.middle) << c.query;
        if (c.question) {
            EXPECT_EQ(t.view->question(), QString::fromUtf8(c.question)) << c.query;
        }
    }
    // The loop ends on a full question, so the bare mark is set again to get the row's prompt
    // text.
    t.view->setQuery(QStringLiteral("?"));
    auto* ask = t.view->findChild<QAbstractButton*>(QStringLiteral("askRow"));
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->text(), QStringLiteral("Ask velmora: say what you're about to do"));
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.closes, 1);
    // Ask opens the launcher with the question.
    EXPECT_TRUE(LauncherController::shared().isShown());
    EXPECT_EQ(LauncherController::shared().state().query(), QStringLiteral("? "));
}

TEST(MiniLauncherTest, ArrowsStayInsideEightRowsAndTypingResetsTheHighlight) {
    MiniFixture t(20);
    t.type(QStringLiteral("note"));
    // All 20 apps match "note", so the size of 8 is the cap on rows and not the number of hits.
    ASSERT_EQ(t.view->results().size(), 8);
    // The arrows move the highlight over the rows shown; no row is built
    // again for it.
    const QList<QAbstractButton*> rows = t.view->findChildren<QAbstractButton*>();
    // A QPointer turns null when its button is destroyed, so a rebuilt row shows up below without
    // touching a dangling pointer.
    QList<QPointer<QAbstractButton>> kept(rows.begin(), rows.end());
    for (int i = 0; i < 12; ++i)
        t.key(Qt::Key_Down);
    // Twelve presses are more than the seven steps to the last row. The highlight stops at 7;
    // wrapping round would have left it at 12 - 8 = 4.
    EXPECT_EQ(t.view->highlight(), 7);
    EXPECT_TRUE(
        std::all_of(kept.begin(), kept.end(), [](const auto& row) { return !row.isNull(); }));
    for (int i = 0; i < 12; ++i)
        t.key(Qt::Key_Up);
    EXPECT_EQ(t.view->highlight(), 0);
    // The highlight is first moved to row 2, since a reset to 0 could not be seen from row 0.
    t.key(Qt::Key_Down);
    t.key(Qt::Key_Down);
    t.type(QStringLiteral(" "));
    EXPECT_EQ(t.view->highlight(), 0);

    // Return launches the highlighted hit after closing.
    t.key(Qt::Key_Down);
    // The id is read before Return, so the check does not depend on what the view lists after the
    // launch.
    const QString chosen = t.view->results().at(1);
    t.key(Qt::Key_Return);
    EXPECT_EQ(t.closes, 1);
    ASSERT_EQ(t.f.running->opened.size(), 1);
    EXPECT_EQ(t.f.running->opened.first(), t.f.model().apps().value(chosen).url);

    // No hits: the home sections show and Return does nothing.
    t.view->setQuery(QStringLiteral("qqqq"));
    t.key(Qt::Key_Return);
    // The count is still the 1 from the launch above, so this Return asked for no close.
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(t.view->middle(), MiniLauncherView::Middle::home);
}

TEST(MiniLauncherTest, HomeShowsRecentAppsOrTheBoardAndTheWorkspaces) {
    MiniFixture t(10);
    Prefs prefs = t.f.model().prefs();
    prefs.smartList = Prefs::SmartList::off;
    t.f.model().setPrefs(prefs);
    EXPECT_EQ(t.view->homeTitle(), QStringLiteral("Recent"));
    QStringList firstEight;
    // Ten apps are installed, so the home list has to stop at eight and keep the order of the
    // board.
    for (const QString& id : t.f.model().board().allApps())
        if (firstEight.size() < 8)
            firstEight.append(id);
    EXPECT_EQ(t.view->homeApps(), firstEight);

    prefs.smartList = Prefs::SmartList::mostUsed;
    t.f.model().setPrefs(prefs);
    EXPECT_EQ(t.view->homeTitle(), QStringLiteral("Most used"));

    Workspace a, b;
    a.id = QUuid::createUuid();
    a.name = QStringLiteral("Deep work");
    a.symbol = QStringLiteral("briefcase");
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("Play");
    b.symbol = QStringLiteral("gamecontroller");
    t.f.model().setWorkspaces({a, b});
    t.f.model().setActiveWorkspace(b.id);
    // The model has changed under an unchanged, empty query. The query is set again and waiting
    // events are run before the chips are looked up.
    t.view->setQuery(QString());
    QCoreApplication::processEvents();
    const auto chips = t.view->findChildren<QAbstractButton*>(QStringLiteral("chip"));
    ASSERT_EQ(chips.size(), 2);
    // Chips follow the order given to setWorkspaces(): a comes first, and b, the active one,
    // second.
    EXPECT_FALSE(chips[0]->property("active").toBool());
    EXPECT_TRUE(chips[1]->property("active").toBool());
    EXPECT_TRUE(t.labels().contains(QStringLiteral("MOST USED")));
    auto* closeButton = t.view->findChild<QPushButton*>(QStringLiteral("closeWorkspace"));
    ASSERT_TRUE(closeButton);
    EXPECT_EQ(closeButton->text(), QStringLiteral("Close Play"));

    t.f.model().setWorkspaces({});
    // No events are run this time, so the old chips must be gone by the time setQuery() returns.
    t.view->setQuery(QString());
    EXPECT_TRUE(t.view->findChildren<QAbstractButton*>(QStringLiteral("chip")).isEmpty());
    EXPECT_FALSE(t.labels().contains(QStringLiteral("WORKSPACES")));

    // A suggested workspace: its sentence never leaves the time alone on a
    // line of its own.
    HabitCenter::shared().setSuggestions({HabitDetector::Habit{
        {QStringLiteral("com.example.note01"), QStringLiteral("com.example.note02"),
         QStringLiteral("com.example.note03")},
        4,
        550,
        {2, 3}}});
    t.view->setQuery(QString());
    // The list is kept in a variable because the search below needs both iterators from the same
    // list; two calls of labels() would give two lists.
    const QStringList labels = t.labels();
    EXPECT_TRUE(labels.contains(QStringLiteral("SUGGESTED WORKSPACE")));
    const auto line = std::find_if(labels.cbegin(), labels.cend(), [](const QString& text) {
        return text.startsWith(QStringLiteral("You often open"));
    });
    ASSERT_NE(line, labels.cend());
    // The sentence is cut at plain spaces and the last piece is taken. The no-break space is not a
    // cut, so "around" and the time stay in one piece; with a plain space the last piece would be
    // the time alone.
    EXPECT_TRUE(line->section(QLatin1Char(' '), -1).startsWith(QStringLiteral("around\u00A0")))
        << line->toStdString();
    // The suggestions live in the shared HabitCenter, so they are emptied again for the tests that
    // follow.
    HabitCenter::shared().setSuggestions({});
}

TEST(MiniLauncherTest, OpenTheGridClosesFirstAndShowsTheHotKey) {
    MiniFixture t(2);
    EXPECT_TRUE(t.labels().contains(QStringLiteral("Alt+Space")));
    auto* open = t.view->findChild<QAbstractButton*>(QStringLiteral("openGrid"));
    ASSERT_TRUE(open);
    open->click();
    EXPECT_EQ(t.closes, 1);
    EXPECT_TRUE(LauncherController::shared().isShown());
    LauncherController::shared().hide();

    // A picture for the eye: the home sections and a search.
    IconCache::shared().waitUntilIdle(kWaitMs);
    MiniLauncherWindow window([] {});
    window.open(QPoint(0, 0));
    window.grab().save(QDir::temp().filePath(QStringLiteral("velmora-mini-home.png")));
    window.view()->setQuery(QStringLiteral("note"));
    // grab() paints the window at its present size, so the window is first fitted to the search
    // rows. The pictures are for looking at; nothing is asserted about them.
    window.adjustSize();
    window.grab().save(QDir::temp().filePath(QStringLiteral("velmora-mini-search.png")));
    window.close();
}
