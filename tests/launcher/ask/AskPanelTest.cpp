/*
 * Checks what AskPanel shows for a question: its body, badge, status line and plan card. Most
 * tests set the question and phase of the shared AskEngine by hand; others submit a question and
 * let a fake language model answer, or click through the panel itself. The card shows when the
 * phase is ready and the panel's question equals the one the engine was asked, which is why the
 * fixture's show() sets all of these together. The panel is also painted into images, which are
 * saved for viewing and in some tests checked by pixel.
 */
#include "launcher/ask/AskPanel.h"

#include "core/base/Uuid.h"
#include "launcher/IconCache.h"
#include "launcher/LauncherState.h"
#include "launcher/ask/AskWidgets.h"
#include "launcher/ask/PlanPreview.h"
#include "smart/AskEngine.h"
#include "support/FakeLanguageModel.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;
using Body = AskPanel::Body;
using A = LanguageModel::Availability;

namespace {

/// Apps "a1" … "a9" named "App 1" … with flat coloured icons, a fake model
/// that is available, and a panel in a dark 1200-point-wide area.
struct PanelFixture {
    ModelFixture f;
    std::shared_ptr<FakeLanguageModel> lm = std::make_shared<FakeLanguageModel>();
    // Members are destroyed in reverse order, so the panel goes first, then the state, and the
    // scope with the fake model after them. Keep the panel last: it is built on the members above
    // it.
    PlatformScope<LanguageModel> lmScope{lm};
    LauncherState state;
    std::unique_ptr<AskPanel> panel;

    PanelFixture() {
        AppModel& m = f.makeModel();
        QHash<QString, InstalledApp> apps;
        for (int i = 1; i <= 9; ++i) {
            const QString id = QStringLiteral("a%1").arg(i);
            apps.insert(id, InstalledApp{id, QStringLiteral("App %1").arg(i), {}});
            QImage icon(96, 96, QImage::Format_ARGB32_Premultiplied);
            // App i gets the hue i * 40, so "a1" is 40 and "a2" is 80. A later test recognises the
            // icon of "a1" by this hue. The image is stored under the same id as the app, so the
            // two belong together.
            icon.fill(QColor::fromHsv(i * 40, 200, 230));
            IconCache::shared().store(icon, id);
        }
        m.setApps(apps);
        panel = std::make_unique<AskPanel>(m.catalog(), m.workspaceLibrary(), Settings::shared(),
                                           state);
        // The size is fixed so that positions and pixels do not depend on the screen. With
        // WA_DontShowOnScreen the panel still counts as visible and gets its show event, but no
        // window appears.
        panel->resize(1200, 700);
        panel->setAttribute(Qt::WA_DontShowOnScreen);
        panel->show();
    }
    AskEngine& engine() { return AskEngine::shared(); }
    void setUseModel(bool on) {
        // The present preferences are taken, one flag is changed and the whole set is put back, so
        // the other preferences keep their values.
        Prefs p = f.model().prefs();
        p.askUseModel = on;
        f.model().setPrefs(p);
    }
    /// The engine shows `plan` for `question`, and the panel the question.
    void show(const QString& question, const AskPlan& plan) {
        // The engine and the panel must get the same text. If they differ, the panel asks for
        // Return instead of showing the card, as "calm" against "call" does in the first test.
        engine().setAsked(question);
        engine().setPhase(AskEngine::Phase::ready(plan));
        panel->setQuestion(question);
    }
    QImage shot(const QString& name) {
        // Waiting layout requests are delivered first, so that geometry is settled before
        // painting. Then widgets given to deleteLater() are really deleted, so replaced ones are
        // not painted or found. Tests that read positions take a shot first for this reason.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        // The panel is painted without its own window background, so this fill is what shows
        // through. The pixel checks compare against the same colour.
        image.fill(QColor(28, 30, 38));
        panel->render(&image, {}, {}, QWidget::DrawChildren);
        const QString dir = QDir::temp().filePath(QStringLiteral("velmora-ask-shots"));
        QDir().mkpath(dir);
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
        return image;
    }
};

// The byModel flag and the note are left at their defaults, and the card then says the apps were
// picked by matching words. Tests set the other fields on the returned plan.
AskPlan plan(QStringList apps, AskPlan::Arrangement arrangement = AskPlan::Arrangement::split) {
    AskPlan p;
    p.name = QStringLiteral("Call");
    p.symbol = QStringLiteral("video");
    p.apps = std::move(apps);
    p.arrangement = arrangement;
    return p;
}

QStringList texts(const QList<SymbolLabel*>& rows) {
    QStringList out;
    for (const SymbolLabel* row : rows)
        out.append(row->text());
    return out;
}

} // namespace

TEST(AskPanelTest, TheBodyFollowsTheQuestionAndThePhase) {
    PanelFixture t;
    const AskPlan ready = plan({"a1"});
    struct Case {
        const char* name;
        const char* question;
        // What the engine was asked, as opposed to what stands in the panel now. The two are set
        // apart to test an edited question.
        const char* asked;
        AskEngine::Phase phase;
        Body body;
    };
    // The rows show which condition wins. An empty question gives the intro even while a plan is
    // held. A question that differs from the asked one gives the press-Return body even when the
    // phase is ready. Where the two agree, the phase decides.
    const Case cases[] = {
        {"empty question", "", "", AskEngine::Phase::idle(), Body::intro},
        {"empty question, plan held", "", "call", AskEngine::Phase::ready(ready), Body::intro},
        {"typed, not asked", "writing mode", "", AskEngine::Phase::idle(), Body::pressReturn},
        {"asked, idle", "call", "call", AskEngine::Phase::idle(), Body::pressReturn},
        {"thinking", "call", "call", AskEngine::Phase::thinking(), Body::thinking},
        {"nothing", "call", "call", AskEngine::Phase::nothing(), Body::nothing},
        {"ready", "call", "call", AskEngine::Phase::ready(ready), Body::card},
        {"edited after the plan", "calm", "call", AskEngine::Phase::ready(ready),
         Body::pressReturn},
    };
    for (const Case& c : cases) {
        // Each round sets the asked text, the phase and the question, so no row leans on what the
        // row before it left behind.
        t.engine().setAsked(QString::fromUtf8(c.asked));
        t.engine().setPhase(c.phase);
        t.panel->setQuestion(QString::fromUtf8(c.question));
        EXPECT_EQ(t.panel->body(), c.body) << c.name;
        // The card exists in the card body and is null in the others; likewise the spinner's timer
        // runs while thinking and must be stopped again afterwards.
        EXPECT_EQ(t.panel->card() != nullptr, c.body == Body::card) << c.name;
        EXPECT_EQ(t.panel->spinner().timer().isActive(), c.body == Body::thinking) << c.name;
        // The case name becomes the file name with dashes for spaces: "edited after the plan" is
        // saved as edited-after-the-plan.png.
        t.shot(QString::fromUtf8(c.name).replace(u' ', u'-'));
    }
}

TEST(AskPanelTest, BadgeAndStatusLineTellWhichPlannerIsUsed) {
    PanelFixture t;
    struct Case {
        bool useModel;
        A availability;
        const char* badge;
        const char* status; // empty: no status line
    };
    // The badge names the model when the preference is on and the model is available. In the last
    // row the model is available but turned off, and the status line must give that reason, not a
    // missing model.
    const Case cases[] = {
        {true, A::available, "On-device local model", ""},
        {true, A::noServer, "Keyword matching",
         "The local model isn't available. Ask velmora uses keyword matching instead."},
        {true, A::noModel, "Keyword matching",
         "The local model server has no model ready yet. Ask velmora uses keyword matching for "
         "now."},
        {false, A::available, "Keyword matching",
         "The local model is turned off for Ask in Settings \u203A Smart."},
    };
    for (const Case& c : cases) {
        t.lm->setState(c.availability); // observers: the panel redraws
        t.setUseModel(c.useModel);
        // The explicit refresh keeps these rows about the wording, whatever a change of preference
        // redraws by itself.
        t.panel->refresh();
        EXPECT_EQ(t.panel->badgeText(), QString::fromUtf8(c.badge)) << c.badge;
        EXPECT_EQ(t.panel->statusText(), QString::fromUtf8(c.status)) << c.status;
    }
    // The status changes while the panel shows: it follows.
    t.setUseModel(true);
    // No refresh() from here on: the change of state alone has to reach the panel, in both
    // directions.
    t.lm->setState(A::noServer);
    EXPECT_EQ(t.panel->badgeText(), QStringLiteral("Keyword matching"));
    t.lm->setState(A::available);
    EXPECT_EQ(t.panel->badgeText(), QStringLiteral("On-device local model"));

    // The model in use but the plan from keywords: the badge stays, the card
    // says where the plan came from.
    t.show(QStringLiteral("call"), plan({"a1"}));
    EXPECT_EQ(t.panel->badgeText(), QStringLiteral("On-device local model"));
    EXPECT_EQ(t.panel->card()->source().text(),
              QStringLiteral("Picked by matching your words to what your apps do"));
    // The plan set by hand is dropped before real questions are submitted to the same shared
    // engine.
    t.engine().clear();

    // The model was asked for a question but ran out of time, or failed: the
    // keyword planner's answer shows, and the panel says why until the
    // question goes.
    const struct {
        // An answer without a plan, with the reason as text and the timedOut flag. The flag picks
        // between the two sentences below; the reason text itself does not appear in them.
        LanguageModel::Answer answer;
        const char* status;
    } fallbacks[] = {
        {{std::nullopt, QStringLiteral("the model took longer than 60 s"), true},
         "The local model didn't answer in time. Ask velmora used keyword matching instead."},
        {{std::nullopt, QStringLiteral("the model server did not answer"), false},
         "The local model couldn't make a plan this time. Ask velmora used keyword matching "
         "instead."},
    };
    for (const auto& c : fallbacks) {
        // The number of the session that submit() is about to open, so it must be worked out
        // before the call: with no sessions yet it is 1.
        const int token = int(t.lm->sessions.size()) + 1;
        t.panel->setQuestion(QStringLiteral("App 3"));
        t.engine().submit(QStringLiteral("App 3"));
        // The request reaches the model some time after submit(), so an answer given at once could
        // find nothing pending under this token.
        ASSERT_TRUE(waitUntil([&] { return t.lm->pending.count(token) == 1; }));
        EXPECT_EQ(t.panel->badgeText(), QStringLiteral("On-device local model"));
        ASSERT_TRUE(t.lm->answer(token, c.answer));
        ASSERT_TRUE(waitUntil(
            [&] { return t.engine().phase().kind() != AskEngine::Phase::Kind::thinking; }));
        // The model is still available and turned on, yet the badge now names keyword matching,
        // because that is where the answer on show came from.
        EXPECT_EQ(t.panel->badgeText(), QStringLiteral("Keyword matching")) << c.status;
        EXPECT_EQ(t.panel->statusText(), QString::fromUtf8(c.status));
        t.shot(QStringLiteral("fallback-%1").arg(c.answer.timedOut ? "time-out" : "failure"));
        t.engine().clear();
        // Clearing ends the notice. The model's availability never changed in this loop, so the
        // badge goes back to the model and the status line is empty.
        EXPECT_EQ(t.panel->badgeText(), QStringLiteral("On-device local model"));
        EXPECT_EQ(t.panel->statusText(), QString());
    }
}

TEST(AskPanelTest, EachExampleAsksItself) {
    PanelFixture t;
    t.setUseModel(false);
    ASSERT_EQ(AskPanel::examples(), QStringList({"set me up for a client call", "writing mode",
                                                 "coding on github.com", "plan my week"}));
    // Taken before the clicks because it also settles the layout, which the buttons' positions
    // below depend on. The picture is used again for the capsule check.
    const QImage image = t.shot(QStringLiteral("intro"));
    ASSERT_EQ(t.panel->exampleButtons().size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Without this the engine would still hold the question of the round before, and the
        // checks could not tell which click had set it.
        t.engine().clear();
        // The buttons are fetched anew in each round, so no pointer is kept across a click that
        // may change the panel.
        QAbstractButton* button = t.panel->exampleButtons()[i];
        EXPECT_EQ(button->text(), AskPanel::examples()[i]);
        // All four sit in one row, inside the panel.
        EXPECT_TRUE(
            t.panel->rect().contains(button->mapTo(t.panel.get(), button->rect().topLeft())));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(t.state.query(), QStringLiteral("? ") + AskPanel::examples()[i]);
        EXPECT_EQ(t.engine().asked(), AskPanel::examples()[i]);
        // Read straight after the click, without waiting: even with the model turned off, a
        // question first passes through the thinking phase.
        EXPECT_EQ(t.engine().phase().kind(), AskEngine::Phase::Kind::thinking);
    }
    // The capsule is white at 12 % over the background.
    QAbstractButton* first = t.panel->exampleButtons()[0];
    // Three points in from the left edge at half height: inside the capsule, away from its curved
    // ends' corners and before the text.
    const QPoint inside = first->mapTo(t.panel.get(), QPoint(3, first->height() / 2));
    // The background has a grey value of 30. White at 12 % lifts it to about 57, well over the 40
    // asked for here, while an unpainted capsule would stay at 30.
    EXPECT_GT(qGray(image.pixel(inside)), qGray(QColor(28, 30, 38).rgb()) + 10);

    // The example of the plan on show runs it.
    t.show(QStringLiteral("plan my week"), plan({"a1"}));
    // An empty question brings the examples back while the engine still holds the plan. The fourth
    // example has the same text as the asked question, so the click runs that plan instead of
    // asking again, and the engine ends idle with nothing asked.
    t.panel->setQuestion(QString());
    QTest::mouseClick(t.panel->exampleButtons()[3], Qt::LeftButton);
    EXPECT_EQ(t.engine().phase().kind(), AskEngine::Phase::Kind::idle);
    EXPECT_EQ(t.engine().asked(), QString());
}

TEST(AskPanelTest, TheCardShowsThePlan) {
    PanelFixture t;
    // A plan with the optional parts filled in: since byModel is set, its note is shown as the
    // source, and hideOthers adds a second fact after the arrangement.
    AskPlan model = plan({"a1", "a2", "a3"}, AskPlan::Arrangement::columns);
    model.byModel = true;
    model.hideOthers = true;
    model.note = QStringLiteral("Zoom for the call, Notes for what is said.");
    model.urls = {QStringLiteral("https://example.com/agenda")};
    t.show(QStringLiteral("client call"), model);
    t.shot(QStringLiteral("card-model"));
    PlanPreview* card = t.panel->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 520);
    EXPECT_EQ(card->title().text(), QStringLiteral("Call"));
    EXPECT_EQ(card->source().text(), model.note);
    EXPECT_EQ(card->cells().size(), 3);
    EXPECT_EQ(card->cells()[1]->name(), QStringLiteral("App 2"));
    EXPECT_EQ(texts(card->links()), QStringList({"https://example.com/agenda"}));
    EXPECT_EQ(texts(card->facts()), QStringList({"Apps in columns", "Hides your other apps"}));
    EXPECT_EQ(card->runButton().text(), QStringLiteral("Run"));
    EXPECT_EQ(card->saveButton().text(), QStringLiteral("Save as workspace"));

    struct Case {
        const char* name;
        // Applied to a fresh plan for "a4" and "a5", so a case names just what differs from it.
        std::function<void(AskPlan&)> change;
        const char* source;
        QStringList facts;
        const char* save;
        int cells;
    };
    const Case cases[] = {
        {"keyword call",
         [](AskPlan&) {},
         "Picked by matching your words to what your apps do",
         {"First two apps side by side"},
         "Save as workspace",
         2},
        {"keyword note not shown",
         [](AskPlan& p) { p.note = "hidden"; },
         "Picked by matching your words to what your apps do",
         {"First two apps side by side"},
         "Save as workspace",
         2},
        {"based on a workspace (gone)",
         [](AskPlan& p) {
             // No workspace has this new id. The card still speaks of a saved workspace and offers
             // to update it, but takes its facts from the plan's own arrangement. The note stays
             // hidden although byModel is set.
             p.basedOn = newUuid();
             p.byModel = true;
             p.note = "note";
         },
         "Your saved workspace",
         {"First two apps side by side"},
         "Update workspace",
         2},
        {"grid layout",
         [](AskPlan& p) { p.gridLayout = "Focus"; },
         "Picked by matching your words to what your apps do",
         {"First two apps side by side", "Switches the grid to \u201CFocus\u201D"},
         "Save as workspace",
         2},
        {"files only",
         [](AskPlan& p) {
             // A plan without apps still gets a card: no cells, but the arrangement is listed as
             // usual.
             p.apps.clear();
             p.files = {"/tmp/notes.txt"};
             p.arrangement = AskPlan::Arrangement::grid;
         },
         "Picked by matching your words to what your apps do",
         {"Apps in a 2 \u00D7 2 grid"},
         "Save as workspace",
         0},
    };
    for (const Case& c : cases) {
        AskPlan p = plan({"a4", "a5"});
        c.change(p);
        t.show(QString::fromUtf8(c.name), p);
        // Fetched again for each plan, since the card from the round before may have been
        // replaced.
        PlanPreview* shown = t.panel->card();
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(shown->source().text(), QString::fromUtf8(c.source)) << c.name;
        EXPECT_EQ(texts(shown->facts()), c.facts) << c.name;
        EXPECT_EQ(shown->saveButton().text(), QString::fromUtf8(c.save)) << c.name;
        EXPECT_EQ(shown->cells().size(), c.cells) << c.name;
        EXPECT_TRUE(shown->links().isEmpty()) << c.name;
    }

    // Run from the card: the Ask state clears and the card goes.
    t.show(QStringLiteral("call"), plan({"a1"}));
    QTest::mouseClick(&t.panel->card()->runButton(), Qt::LeftButton, Qt::NoModifier,
                      t.panel->card()->runButton().rect().center());
    EXPECT_EQ(t.engine().phase().kind(), AskEngine::Phase::Kind::idle);
    // Running clears the engine but not the panel's question, which is still "call", so the body
    // is the press-Return one and not the intro.
    EXPECT_EQ(t.panel->body(), Body::pressReturn);
    EXPECT_FALSE(t.panel->card());
}

TEST(AskPanelTest, EveryAppStaysOnTheCardInRowsOfFive) {
    PanelFixture t;
    t.show(QStringLiteral("big"), plan({"a1", "a2", "a3", "a4", "a5", "a6", "a7"}));
    const QImage image = t.shot(QStringLiteral("card-seven-apps"));
    PlanPreview* card = t.panel->card();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->cells().size(), 7);
    EXPECT_EQ(PlanPreview::cellsPerRow(), 5);
    // The card's area without its padding; a cell that sticks out of it on any side fails, so a
    // sixth cell squeezed into the first row would be noticed.
    const QRect inner = card->rect().adjusted(PlanPreview::kPadding, PlanPreview::kPadding,
                                              -PlanPreview::kPadding, -PlanPreview::kPadding);
    for (PlanAppCell* cell : card->cells())
        EXPECT_TRUE(inner.contains(cell->geometry())) << cell->name().toStdString();
    // Seven cells make a row of five and a row of two. Cell 5 starts the second row right under
    // cell 0, so a short row is filled from the left and not centred.
    EXPECT_EQ(card->cells()[5]->y(), card->cells()[6]->y());
    EXPECT_GT(card->cells()[5]->y(), card->cells()[4]->y());
    EXPECT_EQ(card->cells()[5]->x(), card->cells()[0]->x());

    // The card: white at 10 % inside its rounded corners, the background
    // outside them; each icon drawn at 48 points.
    const QPoint origin = card->mapTo(t.panel.get(), QPoint(0, 0));
    const QRgb background = QColor(28, 30, 38).rgb();
    // The point (2, 2) is still outside the curve of the corner, so it must be exactly the
    // background. The point (30, 8) is past the curve; white at 10 % lifts the grey value from 30
    // to about 52 there, over the limit of 40.
    EXPECT_EQ(image.pixel(origin + QPoint(2, 2)), background);
    EXPECT_GT(qGray(image.pixel(origin + QPoint(30, 8))), qGray(background) + 10);
    PlanAppCell* cell = card->cells()[0];
    // The middle of the icon: half the cell's width across, and 24 down, which is half of 48. The
    // icon is one flat colour, so scaling it does not change the hue, and 40 is the one the
    // fixture gave to "a1".
    const QPoint iconCentre = cell->mapTo(t.panel.get(), QPoint(PlanAppCell::kWidth / 2, 24));
    EXPECT_EQ(QColor(image.pixel(iconCentre)).hue(), QColor::fromHsv(40, 200, 230).hue());
    EXPECT_EQ(cell->height(), PlanAppCell::kIcon + 4 + QFontMetrics(cell->font()).height());
}

TEST(AskPanelTest, APlanOnASavedWorkspaceShowsThatWorkspace) {
    PanelFixture t;
    Workspace saved;
    saved.id = newUuid();
    saved.name = QStringLiteral("Writing");
    saved.symbol = QStringLiteral("pencil.line");
    saved.items = {Workspace::Item::app("a1"), Workspace::Item::url("https://drafts.example")};
    saved.windows = {{QStringLiteral("a1"), 0, {0, 0, 800, 600}, std::nullopt}};
    saved.others = Workspace::Others::hide;
    // The workspace is in the model before the plan is shown, so the card can find it by the id in
    // basedOn.
    t.f.model().setWorkspaces({saved});

    // What the plan says of windows, other apps and links is not what runs.
    AskPlan p = plan({"a1", "a2"}, AskPlan::Arrangement::grid);
    p.name = saved.name;
    p.basedOn = saved.id;
    p.hideOthers = false;
    p.urls = {QStringLiteral("https://ignored.example")};
    t.show(QStringLiteral("writing"), p);
    t.shot(QStringLiteral("card-saved-workspace"));
    PlanPreview* card = t.panel->card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->source().text(), QStringLiteral("Your saved workspace"));
    QStringList ids;
    for (PlanAppCell* cell : card->cells())
        ids.append(cell->bundleID());
    // The cells still follow the plan, so "a2" shows although the workspace holds just "a1". The
    // link and the facts checked next come from the workspace.
    EXPECT_EQ(ids, QStringList({"a1", "a2"}));
    EXPECT_EQ(texts(card->links()), QStringList({"https://drafts.example"}));
    EXPECT_EQ(texts(card->facts()),
              QStringList({"Windows go back to their saved places", "Hides your other apps"}));
    EXPECT_EQ(card->saveButton().text(), QStringLiteral("Update workspace"));

    // The workspace changes while the card shows: the card follows.
    saved.others = Workspace::Others::keep;
    saved.windows.clear();
    // The id is unchanged, so the plan still points at this workspace. There is no show() or
    // refresh() after it: the change in the model alone must reach the card.
    t.f.model().setWorkspaces({saved});
    ASSERT_TRUE(t.panel->card());
    // The card is fetched again rather than read through the older pointer, which may no longer be
    // valid after the update. Without saved windows and without hiding, a single fact is left.
    EXPECT_EQ(texts(t.panel->card()->facts()), QStringList({"Windows stay where they open"}));
}

TEST(AskPanelTest, AHiddenPanelLooksForNoModel) {
    PanelFixture t;
    t.panel->hide();
    // The fixture has already shown the panel once, which may have looked for the model, so the
    // count starts from zero after hiding.
    t.lm->looks = 0;
    t.setUseModel(true);
    t.engine().setAsked(QStringLiteral("call"));
    t.panel->setQuestion(QStringLiteral("call"));
    EXPECT_EQ(t.lm->looks, 0);
    t.panel->show();
    // Showing the panel makes up for the look that was held back. How many looks it takes is left
    // open.
    EXPECT_GE(t.lm->looks, 1);
    // The question set while hidden was not lost; the panel shows the body for it as soon as it is
    // visible.
    EXPECT_EQ(t.panel->body(), Body::pressReturn);
}
