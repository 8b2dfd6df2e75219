/*
 * Checks the path from a model's JSON answer to an AskPlan, and the tools that supply text about
 * apps, layouts and workspaces. An answer is first read strictly by fromJson, which refuses
 * missing or mistyped keys but cuts long lists. Then plan() compares the values with the installed
 * apps, saved workspaces and layouts, and replaces or drops what does not fit. So a readable
 * answer may still hold unknown names, and those are handled in the second step.
 */
#include "core/ask/ProposedWorkspace.h"

#include "core/ask/AskModelTools.h"
#include "core/base/Uuid.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::AskModelTools;

namespace {

AskApp app(const char* id, const char* name, QStringList keywords, int uses = 0) {
    return AskApp{QString::fromUtf8(id), QString::fromUtf8(name), std::move(keywords), uses};
}

// The list is in name order, not in order of use: Safari has the highest count but stands fourth.
// The tool test for a blank purpose depends on this order.
QList<AskApp> installed() {
    return {
        app("cal", "Calendar", {"calendar", "schedule"}, 50),
        app("notes", "Notes", {"notes", "writing"}, 30),
        app("pages", "Pages", {"writing", "documents"}, 10),
        app("safari", "Safari", {"browser", "web"}, 80),
        app("zoom", "Zoom", {"video", "calls", "meeting"}, 15),
    };
}

// A complete, valid answer that the tests change one value at a time. "notes" is listed as a need
// but no notes app is named, which leaves a gap for plan() to fill.
QJsonObject answer() {
    return QJsonDocument::fromJson(R"({
        "name": "Client call", "symbol": "video", "needs": ["video calls", "notes"],
        "apps": ["Zoom"], "links": [], "arrangement": "split", "hideOtherApps": true,
        "existingWorkspace": "", "gridLayout": "", "reason": "A call needs a video app."})")
        .object();
}

// Dereferences the result without a check, so answer() has to stay readable by fromJson. A new
// value is built per call, and tests can change theirs freely.
ProposedWorkspace proposal() {
    return *ProposedWorkspace::fromJson(answer());
}

// Only "video" counts as a known symbol here. The request text matters too, because it becomes the
// plan's name when the proposed one cannot be used.
AskPlan planOf(const ProposedWorkspace& p, const QList<Workspace>& workspaces = {},
               const QStringList& layouts = {}) {
    return p.plan(QStringLiteral("set me up for a client call"), installed(), workspaces, layouts,
                  [](const QString& s) { return s == QLatin1String("video"); });
}

} // namespace

TEST(ProposedWorkspaceTest, ReadsOnlyACompleteWellTypedAnswer) {
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> change;
        const char* error; // empty: reads
    };
    // Unknown keys are harmless, but a value is not converted to the expected type: a single text
    // is no list and "yes" is no flag.
    const Case cases[] = {
        {"as generated", [](QJsonObject&) {}, ""},
        {"unknown keys ignored", [](QJsonObject& o) { o.insert("extra", 1); }, ""},
        {"missing reason", [](QJsonObject& o) { o.remove("reason"); }, "reason"},
        {"needs as text", [](QJsonObject& o) { o.insert("needs", "notes"); }, "needs"},
        {"flag as text", [](QJsonObject& o) { o.insert("hideOtherApps", "yes"); }, "hideOtherApps"},
        {"capital arrangement", [](QJsonObject& o) { o.insert("arrangement", "Grid"); },
         "unexpected value \u201CGrid\u201D for ProposedArrangement"},
    };
    for (const Case& c : cases) {
        QJsonObject o = answer();
        c.change(o);
        QString error;
        const auto p = ProposedWorkspace::fromJson(o, &error);
        // The error column decides both checks: an empty text means the answer must be read, any
        // other text means it must be refused with a message that contains it.
        EXPECT_EQ(p.has_value(), *c.error == 0) << c.name;
        if (*c.error) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
                << c.name << ": " << error.toStdString();
        }
    }
    EXPECT_FALSE(ProposedWorkspace::fromJson(QJsonArray()).has_value());

    // Lists beyond their limit are cut to it.
    QJsonObject o = answer();
    // Eight apps and five links go over the limits of 6 and 4. The surplus is cut from the lists
    // instead of refusing the answer, and the shortened proposal survives another trip through
    // JSON.
    o.insert("apps", QJsonArray{"a", "b", "c", "d", "e", "f", "g", "h"});
    o.insert("links", QJsonArray{"1", "2", "3", "4", "5"});
    const auto p = ProposedWorkspace::fromJson(o);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->apps.size(), 6);
    EXPECT_EQ(p->links.size(), 4);
    EXPECT_EQ(ProposedWorkspace::fromJson(p->toJson()), p);
}

TEST(ProposedWorkspaceTest, SchemaCarriesGuidesLimitsAndFieldOrder) {
    const QJsonObject schema = ProposedWorkspace::schema();
    const QJsonObject properties = schema.value("properties").toObject();
    EXPECT_EQ(properties.size(), 10);
    // QJsonObject sorts its keys, so the properties object cannot hold the field order. The
    // "required" array is where that order is kept, and the comparison here is sensitive to it.
    EXPECT_EQ(schema.value("required").toArray(),
              QJsonArray({"name", "symbol", "needs", "apps", "links", "arrangement",
                          "hideOtherApps", "existingWorkspace", "gridLayout", "reason"}));
    // The limits for apps and links are the same numbers that fromJson cuts to, so a change to one
    // side has to be made on the other.
    EXPECT_EQ(properties.value("needs").toObject().value("maxItems").toInt(), 5);
    EXPECT_EQ(properties.value("apps").toObject().value("maxItems").toInt(), 6);
    EXPECT_EQ(properties.value("links").toObject().value("maxItems").toInt(), 4);
    EXPECT_EQ(properties.value("arrangement").toObject().value("enum").toArray(),
              QJsonArray({"keep", "focus", "split", "columns", "grid"}));
    EXPECT_TRUE(schema.value("description").toString().startsWith("A workspace for what"));
    EXPECT_TRUE(properties.value("reason")
                    .toObject()
                    .value("description")
                    .toString()
                    .contains("on why these apps"));
}

TEST(ProposedWorkspaceTest, PlanResolvesAppsTopsUpNeedsAndChecksTheRest) {
    const AskPlan plan = planOf(proposal());
    // Zoom named; "video calls" covered by Zoom; "notes" adds Notes.
    EXPECT_EQ(plan.apps, QStringList({"zoom", "notes"}));
    EXPECT_EQ(plan.name, QStringLiteral("Client call"));
    EXPECT_EQ(plan.symbol, QStringLiteral("video"));
    EXPECT_EQ(plan.arrangement, AskPlan::Arrangement::split);
    EXPECT_TRUE(plan.hideOthers);
    EXPECT_TRUE(plan.byModel);
    EXPECT_TRUE(plan.files.isEmpty());
    EXPECT_EQ(plan.note, QStringLiteral("A call needs a video app."));
    EXPECT_FALSE(plan.basedOn);
    // The line is built from the proposal itself, so it shows the app as the answer spelled it,
    // "Zoom", and not the identifier "zoom" used in the plan.
    EXPECT_EQ(proposal().issueLine(), QStringLiteral("needs: video calls, notes; apps: Zoom"));

    // The change is applied to a fresh proposal before planning, and the check looks only at the
    // field it concerns.
    struct Case {
        const char* name;
        std::function<void(ProposedWorkspace&)> change;
        std::function<void(const AskPlan&)> check;
    };
    // Bad values fall back instead of failing the plan. A blank name, or one equal to a tool's
    // name in any case, is replaced by the request in title case; an unknown symbol becomes
    // "sparkles"; an unknown layout is left unset. Layout names match without regard to case, and
    // the saved spelling is returned.
    const Case cases[] = {
        {"tool name as name", [](ProposedWorkspace& p) { p.name = "FINDAPPS"; },
         [](const AskPlan& a) { EXPECT_EQ(a.name, "Set Me Up For A Client Call"); }},
        {"blank name", [](ProposedWorkspace& p) { p.name = " \t "; },
         [](const AskPlan& a) { EXPECT_EQ(a.name, "Set Me Up For A Client Call"); }},
        {"unknown symbol", [](ProposedWorkspace& p) { p.symbol = "rocket.fancy"; },
         [](const AskPlan& a) { EXPECT_EQ(a.symbol, "sparkles"); }},
        {"links checked in order",
         [](ProposedWorkspace& p) {
             p.links = {"https://example.com/a", "http://exa mple.com", "docs.example.org/guide",
                        "nothing"};
         },
         [](const AskPlan& a) {
             EXPECT_EQ(a.urls,
                       QStringList({"https://example.com/a", "https://docs.example.org/guide"}));
         }},
        {"five named apps: no need adds",
         [](ProposedWorkspace& p) {
             p.apps = {"Calendar", "Notes", "Pages", "Safari", "Zoom"};
             p.needs = {"web"};
         },
         [](const AskPlan& a) { EXPECT_EQ(a.apps.size(), 5); }},
        {"grid layout spelled as saved", [](ProposedWorkspace& p) { p.gridLayout = "work"; },
         [](const AskPlan& a) { EXPECT_EQ(a.gridLayout, QStringLiteral("Work")); }},
        {"unknown grid layout", [](ProposedWorkspace& p) { p.gridLayout = "Home"; },
         [](const AskPlan& a) { EXPECT_FALSE(a.gridLayout); }},
        {"empty reason kept", [](ProposedWorkspace& p) { p.reason.clear(); },
         [](const AskPlan& a) { EXPECT_TRUE(a.note.isEmpty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProposedWorkspace p = proposal();
        c.change(p);
        c.check(planOf(p, {}, {QStringLiteral("Focus"), QStringLiteral("Work")}));
    }
}

TEST(ProposedWorkspaceTest, ASavedWorkspaceByNameIsExtended) {
    // Pages is already part of this workspace and has no "notes" keyword, so the "notes" need
    // still adds Notes. The apps come out as saved ones first, then the named app, then the one
    // added for a need.
    Workspace writing;
    writing.id = newUuid();
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil.line");
    writing.items = {Workspace::Item::app("pages"), Workspace::Item::url("https://a.example")};
    // Its name is empty, just like existingWorkspace in the unchanged proposal, so a plain
    // comparison of names would pair the two.
    Workspace unnamed;
    unnamed.id = newUuid();

    ProposedWorkspace p = proposal();
    // Differs from the saved name in case only. Once matched, the saved name and symbol replace
    // "Client call" and "video" from the answer.
    p.existingWorkspace = QStringLiteral("writing");
    const AskPlan plan = planOf(p, {unnamed, writing});
    EXPECT_EQ(plan.basedOn, writing.id);
    EXPECT_EQ(plan.name, QStringLiteral("Writing"));
    EXPECT_EQ(plan.symbol, QStringLiteral("pencil.line"));
    EXPECT_EQ(plan.apps, QStringList({"pages", "zoom", "notes"}));

    // An empty name matches no workspace, not even an unnamed one.
    EXPECT_FALSE(planOf(proposal(), {unnamed, writing}).basedOn);
}

TEST(ProposedWorkspaceTest, ToolsAnswerFromTheirCopies) {
    // All ten apps carry the keyword "code", so the eight lines in the result come from the tool's
    // own limit. The qPrintable pointers last until the end of the append statement, and app() has
    // made its own strings by then.
    QList<AskApp> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(app(qPrintable(QStringLiteral("id%1").arg(i)),
                       qPrintable(QStringLiteral("Editor %1").arg(i)), {"code"}));
    const FindAppsTool many{ten};
    EXPECT_EQ(many.call(QStringLiteral("code")).split(u'\n').size(), 8);

    const FindAppsTool some{installed()};
    EXPECT_EQ(some.call(QStringLiteral("spreadsheet")),
              QString::fromUtf8("No installed app fits \u201Cspreadsheet\u201D."));
    // A blank purpose: the ranking finds nothing, the name matching keeps
    // the list as it is and the first three are taken.
    EXPECT_EQ(some.call(QStringLiteral("  ")), QStringLiteral("Calendar\nNotes\nPages"));
    // Purpose matches first, then name matches not already listed.
    EXPECT_EQ(some.call(QStringLiteral("notes")), QStringLiteral("Notes"));

    EXPECT_EQ(ListLayoutsTool{}.call(),
              QStringLiteral("Saved grid layouts: none.\nWindow arrangements: keep, focus, split, "
                             "columns, grid."));
    const ListLayoutsTool two{{QStringLiteral("Focus"), QStringLiteral("Work")}};
    EXPECT_EQ(two.call().section(u'\n', 0, 0), QStringLiteral("Saved grid layouts: Focus, Work."));

    EXPECT_EQ(ListWorkspacesTool{}.call(), QStringLiteral("The user has no saved workspaces."));
    Workspace w;
    w.name = QStringLiteral("Writing");
    // The file in the middle must not appear in the line, which lists apps only, by the display
    // name the callback returns for an identifier.
    w.items = {Workspace::Item::app("pages"), Workspace::Item::file("/tmp/a"),
               Workspace::Item::app("safari")};
    const QStringList lines = ListWorkspacesTool::linesFor({w}, [](const QString& id) {
        return id == "pages" ? QString("Pages") : QString("Safari");
    });
    EXPECT_EQ(ListWorkspacesTool{lines}.call(), QStringLiteral("Writing: Pages, Safari"));

    EXPECT_EQ(FindAppsTool::arguments().value("required").toArray(), QJsonArray({"purpose"}));
    EXPECT_TRUE(ListLayoutsTool::arguments().value("properties").toObject().isEmpty());
}
