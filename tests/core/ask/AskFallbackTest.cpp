/*
 * Checks how a typed question becomes a plan of apps, links, an arrangement and perhaps a saved
 * grid layout, using word matching alone. The tests go from the parts to the whole: the template
 * table, splitting into words, ranking apps for a need, and then complete plans. A plan comes from
 * a saved workspace, else from a template, else from a general step that looks for apps and links
 * in the question itself. The last tests cover that step's limits and layout names read from disk.
 */
#include "core/ask/AskFallback.h"

#include "core/base/Uuid.h"
#include "core/grid/SavedLayouts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using A = AskPlan::Arrangement;

namespace {

// Serves the ids that rank() has to leave out; the order does not matter there, unlike in
// strings().
QSet<QString> set(std::initializer_list<const char*> items) {
    QSet<QString> out;
    for (const char* item : items)
        out.insert(QString::fromUtf8(item));
    return out;
}

QStringList strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

AskApp app(const char* id, const char* name, std::initializer_list<const char*> keywords,
           int uses) {
    return AskApp{QString::fromUtf8(id), QString::fromUtf8(name), strings(keywords), uses};
}

/// A small installed set, in name order as the launcher lists it.
QList<AskApp> fixtureApps() {
    // The use counts settle ties and set traps: the Zoom uninstaller has the most, 100, and shares
    // its keywords with Zoom, yet must not be chosen. Neovim and Vim have no keywords, so they can
    // be found only by name.
    return {
        app("cal", "Calendar", {"calendar", "schedule", "events"}, 50),
        app("dict", "Dictionary", {"dictionary", "words", "definitions"}, 2),
        app("mail", "Mail", {"email", "mail", "inbox"}, 40),
        app("neovim", "Neovim", {}, 1),
        app("notes", "Notes", {"notes", "writing", "text"}, 30),
        app("pages", "Pages", {"writing", "documents", "word"}, 10),
        app("preview", "Preview", {"pdf", "image", "photo"}, 3),
        app("safari", "Safari", {"browser", "web", "internet"}, 80),
        app("term", "Terminal", {"terminal", "shell", "command"}, 5),
        app("unzoom", "Uninstall Zoom", {"meeting", "video", "call"}, 100),
        app("vim", "Vim", {}, 1),
        app("xcode", "Xcode", {"code", "developer", "programming"}, 20),
        app("zoom", "Zoom", {"meeting", "video", "conference", "call"}, 15),
    };
}

Workspace workspace(const char* name, const char* symbol, QStringList apps) {
    Workspace w;
    w.id = newUuid();
    w.name = QString::fromUtf8(name);
    w.symbol = QString::fromUtf8(symbol);
    for (const QString& id : apps)
        w.items.append(Workspace::Item::app(id));
    // Every workspace also gets a link. The plan that extends one is expected without it, which
    // shows that only the link in the question goes into the plan.
    w.items.append(Workspace::Item::url(QStringLiteral("https://docs.example")));
    return w;
}

// Leaves basedOn unset, as it should be for a plan that extends no workspace.
AskPlan expectedPlan(const char* name, const char* symbol, QStringList apps, QStringList urls,
                     A arrangement, bool hideOthers, std::optional<QString> gridLayout = {}) {
    AskPlan p;
    p.name = QString::fromUtf8(name);
    p.symbol = QString::fromUtf8(symbol);
    p.apps = std::move(apps);
    p.urls = std::move(urls);
    p.arrangement = arrangement;
    p.hideOthers = hideOthers;
    p.gridLayout = std::move(gridLayout);
    return p;
}

// Text for failure messages only. It omits the symbol, hideOthers, the grid layout and basedOn, so
// two plans that differ just there print alike.
std::string describe(const std::optional<AskPlan>& p) {
    if (!p)
        return "no plan";
    return (p->name + QStringLiteral(" [") + p->apps.join(u',') + QStringLiteral("] ") +
            Enumeration::rawValue(p->arrangement) + QStringLiteral(" ") + p->urls.join(u','))
        .toStdString();
}

} // namespace

TEST(AskFallbackTest, TemplatesTable) {
    const QList<AskFallback::Template>& t = AskFallback::templates();
    // Stops the test on another size, because the checks below use positions up to 9.
    ASSERT_EQ(t.size(), 10);
    QStringList names;
    for (const auto& entry : t)
        names.append(entry.name);
    // The order is part of the check: the later lines look up templates by position.
    EXPECT_EQ(names, strings({"Call", "Writing", "Coding", "Design", "Inbox", "Research", "Photos",
                              "Video", "Music", "Planning"}));
    EXPECT_EQ(t.at(0).triggers, strings({"call", "meeting", "meet", "client", "zoom", "standup",
                                         "interview", "conference", "sync"}));
    EXPECT_EQ(t.at(2).symbol, QStringLiteral("chevron.left.forwardslash.chevron.right"));
    EXPECT_EQ(t.at(6).needs, strings({"photo", "image"}));
    EXPECT_EQ(t.at(8).arrangement, A::keep);
    EXPECT_EQ(t.at(9).triggers,
              strings({"plan", "planning", "todo", "tasks", "organise", "organize", "week"}));
    EXPECT_EQ(AskFallback::genericWords().size(), 12);
}

TEST(AskFallbackTest, Words) {
    // Words are lower-cased, split at punctuation and stripped of one ending: "Meetings" loses its
    // s, "writing" its ing, and "3D-mockup" becomes two words. The single letter "a" is dropped.
    EXPECT_EQ(AskFallback::words(QStringLiteral("Meetings, writing & a 3D-mockup!")),
              strings({"meeting", "writ", "3d", "mockup"}));
    // With only one-character words and punctuation nothing is left, which plan() answers with no
    // plan.
    EXPECT_TRUE(AskFallback::words(QStringLiteral("? ! a b 1")).isEmpty());
}

TEST(AskFallbackTest, Rank) {
    const QList<AskApp> apps = fixtureApps();
    // Only the ids are compared, in order, which keeps the expected lists short.
    const auto ids = [](const QList<AskApp>& ranked) {
        QStringList out;
        for (const AskApp& a : ranked)
            out.append(a.id);
        return out;
    };
    struct Row {
        const char* name;
        QList<AskApp> apps;
        const char* need;
        QSet<QString> except;
        QStringList expected;
    };
    // For "writing" both Notes and Pages fit, and 30 uses put Notes before Pages with 10. Tasks
    // beats Things for "tasks" despite 1 use against 99, because the word is in its name. In the
    // tie by code point, U+1F600 is stored in UTF-16 as D83D DE00: by units it would come before
    // U+FF21, by code points it comes after. The keyword "x1" has two characters because shorter
    // words are dropped.
    const Row rows[] = {
        {"by score, then uses", apps, "writing", {}, strings({"notes", "pages"})},
        {"two-word needs need both words", apps, "notes writing", {}, strings({"notes"})},
        {"name bonus beats launch counts",
         {app("a", "Tasks", {"todo", "tasks"}, 1), app("b", "Things", {"todo", "tasks"}, 99)},
         "tasks",
         {},
         strings({"a", "b"})},
        {"left out", apps, "writing", set({"notes"}), strings({"pages"})},
        {"uninstallers never", apps, "meeting", {}, strings({"zoom"})},
        {"uninstallers in any case",
         {app("u1", "UNINSTALL Helper", {"video"}, 5), app("u2", "uninstaller", {"video"}, 5),
          app("v", "Player", {"video"}, 0)},
         "video",
         {},
         strings({"v"})},
        {"generic words only", apps, "image", {}, {}},
        {"generic words only, several", apps, "file tools, apps", {}, {}},
        {"generic words dropped from a need", apps, "photo image", {}, strings({"preview"})},
        {"empty need", apps, "", {}, {}},
        {"no fit", apps, "spreadsheet", {}, {}},
        {"ties by Unicode scalar value: upper case first",
         {app("1", "beta", {"x1"}, 3), app("2", "alpha", {"x1"}, 3), app("3", "Zed", {"x1"}, 3)},
         "x1",
         {},
         strings({"3", "2", "1"})},
        {"ties compare code points, not UTF-16 units",
         {app("emoji", "\U0001F600pp", {"x1"}, 0), app("wide", "\uFF21pp", {"x1"}, 0)},
         "x1",
         {},
         strings({"wide", "emoji"})},
        {"canonically equal names keep their order",
         {app("decomposed", "Cafe\u0301", {"x1"}, 0), app("composed", "Caf\u00E9", {"x1"}, 0),
          app("plain", "Cafe", {"x1"}, 0)},
         "x1",
         {},
         strings({"plain", "decomposed", "composed"})},
    };
    // The loop uses EXPECT, so one failing row does not hide the others.
    for (const Row& r : rows)
        EXPECT_EQ(ids(AskFallback::rank(r.apps, QString::fromUtf8(r.need), r.except)), r.expected)
            << r.name;
}

TEST(AskFallbackTest, Plan) {
    const QList<AskApp> apps = fixtureApps();
    // The only workspace whose name yields words. It stands last in the list, so a wrong match on
    // one of the two wordless names before it would show.
    const Workspace deep = workspace("Deep Writing", "pencil", {"pages", "dict"});
    const Workspace unnamed = workspace("", "questionmark", {"mail"});
    const Workspace symbols = workspace("!! a", "questionmark", {"mail"});
    const QList<Workspace> workspaces{unnamed, symbols, deep};
    // The empty name comes first for the same reason: a layout without words must not match every
    // question.
    const QStringList layouts = strings({"", "Gaming", "Work Grid", "Work"});

    struct Row {
        const char* name;
        const char* question;
        QList<AskApp> apps;
        QList<Workspace> workspaces;
        QStringList layouts;
        std::optional<AskPlan> expected;
    };
    AskPlan extended = expectedPlan("Deep Writing", "pencil", strings({"pages", "dict"}),
                                    strings({"https://example.com/brief"}), A::keep, false,
                                    QStringLiteral("Work"));
    // The id is made anew on each run, so it has to be copied from the workspace.
    extended.basedOn = deep.id;

    // The rows follow the order of the steps. Words are stemmed once: "meetings" becomes
    // "meeting", while the trigger "meeting" becomes "meet", so they do not match and the general
    // step answers. In that step the question itself, capitalised, is the name, others are not
    // hidden, and the arrangement follows the number of apps: focus for one or none, split for
    // two. A template that matches but finds neither app nor link also leads there, as "debug my
    // email" shows.
    const Row rows[] = {
        {"no words", "? ! 1 a b", apps, workspaces, layouts, std::nullopt},
        {"empty", "", apps, workspaces, layouts, std::nullopt},
        {"template: client call",
         "set me up for a client call",
         apps,
         {},
         {},
         expectedPlan("Call", "video", strings({"zoom", "cal", "notes"}), {}, A::split, true)},
        {"template with a saved grid layout",
         "switch to my work grid for a client call",
         apps,
         {},
         layouts,
         expectedPlan("Call", "video", strings({"zoom", "cal", "notes"}), {}, A::split, true,
                      QStringLiteral("Work Grid"))},
        {"a saved workspace it extends, before the template",
         "working on deep writing today, see example.com/brief", apps, workspaces, layouts,
         extended},
        {"workspace names without words never match",
         "write an essay",
         apps,
         {unnamed, symbols},
         {},
         expectedPlan("Writing", "pencil.line", strings({"notes", "dict"}), {}, A::focus, true)},
        {"a stem must match exactly: meetings is no Call trigger",
         "notes from meetings",
         apps,
         {},
         {},
         expectedPlan("Notes From Meetings", "sparkles", strings({"notes", "zoom"}), {}, A::split,
                      false)},
        {"leftover words name apps; three characters are too short",
         "code with neovim and vim",
         apps,
         {},
         {},
         expectedPlan("Coding", "chevron.left.forwardslash.chevron.right",
                      strings({"xcode", "term", "safari", "neovim"}), {}, A::columns, false)},
        {"template without apps but with a link",
         "draft a blog post about example.org",
         {},
         {},
         {},
         expectedPlan("Writing", "pencil.line", {}, strings({"https://example.org"}), A::focus,
                      true)},
        {"template finds nothing: the general step, not the next template",
         "debug my email",
         {app("mail", "Mail", {"email", "mail", "inbox"}, 40)},
         {},
         {},
         expectedPlan("Debug My Email", "sparkles", strings({"mail"}), {}, A::focus, false)},
        {"general: ranking the whole question",
         "something with a web browser",
         apps,
         {},
         {},
         expectedPlan("Something With A Web Browser", "sparkles", strings({"safari"}), {}, A::focus,
                      false)},
        {"general: word by word",
         "xcode and terminal please",
         apps,
         {},
         {},
         expectedPlan("Xcode And Terminal Please", "sparkles", strings({"xcode", "term"}), {},
                      A::split, false)},
        {"word by word: a word that is an app's keyword finds it although its stem stems again",
         "quick browser please now",
         apps,
         {},
         {},
         expectedPlan("Quick Browser Please Now", "sparkles", strings({"safari"}), {}, A::focus,
                      false)},
        {"general: only a link",
         "example.com",
         apps,
         {},
         {},
         expectedPlan("Example.com", "sparkles", {}, strings({"https://example.com"}), A::focus,
                      false)},
        {"general: nothing found", "quarterly spreadsheet", apps, workspaces, layouts,
         std::nullopt},
    };
    for (const Row& r : rows) {
        const auto got =
            AskFallback::plan(QString::fromUtf8(r.question), r.apps, r.workspaces, r.layouts);
        // Both sides are optional, so a row without an expected plan passes only if none was
        // returned.
        EXPECT_EQ(got, r.expected) << r.name << ": " << describe(got);
    }
}

TEST(AskFallbackTest, GeneralStepLimits) {
    // Ranking the whole question gives at most four apps.
    QList<AskApp> browsers;
    // Same name and keyword for all six, so only the uses, falling from 10 to 5, decide the order:
    // ids 0 to 3 are the first four.
    for (int i = 0; i < 6; ++i) {
        // The pointer is valid only until the end of this statement, which is enough because app()
        // copies the text.
        browsers.append(app(QByteArray::number(i).constData(), "Browser", {"browser"}, 10 - i));
    }
    const auto four = AskFallback::plan(QStringLiteral("browser"), browsers, {}, {});
    ASSERT_TRUE(four);
    EXPECT_EQ(four->apps, strings({"0", "1", "2", "3"}));
    // Four apps are still split, like two.
    EXPECT_EQ(four->arrangement, A::split);

    // Word by word may find more; the plan keeps five. The name is cut to 32
    // characters before it is capitalised, after spaces and tabs are trimmed.
    QList<AskApp> named;
    // Without keywords or uses these can be found only by name. No single app fits the whole
    // question, so the search goes word by word.
    for (const char* n : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"})
        named.append(app(n, n, {}, 0));
    const auto five = AskFallback::plan(
        QStringLiteral("\t  aLPHA bravo charlie delta echo foxtrot golf \t"), named, {}, {});
    ASSERT_TRUE(five);
    // Seven apps are found; the first five in the order of the question stay.
    EXPECT_EQ(five->apps, strings({"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
    // After trimming, the first five names and their spaces take 31 characters, so the cut at 32
    // keeps just the f of "foxtrot". Capitalising then turns "aLPHA" into "Alpha" and the lone f
    // into "F".
    EXPECT_EQ(five->name, QStringLiteral("Alpha Bravo Charlie Delta Echo F"));

    // Line breaks are not trimmed and separate words.
    const auto lines = AskFallback::plan(QStringLiteral("golf\nalpha\n"), named, {}, {});
    ASSERT_TRUE(lines);
    // The line break at the end stays in the name, and the one in the middle starts a new capital.
    EXPECT_EQ(lines->name, QStringLiteral("Golf\nAlpha\n"));
    // The apps come in the order of the question, although Alpha stands before Golf in the list.
    EXPECT_EQ(lines->apps, strings({"Golf", "Alpha"}));
}

TEST(AskFallbackTest, SavedLayoutNamesFromTheLayoutsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SavedLayouts saved(dir.filePath(QStringLiteral("SavedLayouts")));
    // The plan uses only the names of saved layouts, so empty boards will do.
    for (const char* name : {"Gaming", "Work: Grid", "Calls"})
        saved.save(Board(), QString::fromUtf8(name));
    const QStringList names = saved.names();
    // The names come back sorted, and the colon has become a hyphen, so the plans below must match
    // the changed name.
    ASSERT_EQ(names, strings({"Calls", "Gaming", "Work- Grid"}));

    // "Calls" stems to "call": the saved layout named after the trigger word
    // goes with the template's plan; "Work- Grid" needs both of its words.
    const auto call = AskFallback::plan(QStringLiteral("client calls"), fixtureApps(), {}, names);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, QStringLiteral("Call"));
    EXPECT_EQ(call->gridLayout, QStringLiteral("Calls"));
    const auto work = AskFallback::plan(QStringLiteral("grid for work, then a zoom call"),
                                        fixtureApps(), {}, names);
    ASSERT_TRUE(work);
    // Both words of "Work- Grid" occur in this question too, in the other order, but Calls, which
    // stands earlier in the list, is expected.
    EXPECT_EQ(work->gridLayout, QStringLiteral("Calls"));
    const auto grid =
        AskFallback::plan(QStringLiteral("work grid with safari"), fixtureApps(), {}, names);
    ASSERT_TRUE(grid);
    // The hyphen is no obstacle: the name is split into the words "work" and "grid", and both
    // occur. No word here fits Calls.
    EXPECT_EQ(grid->gridLayout, QStringLiteral("Work- Grid"));
    // The words that chose the layout bring in no apps of their own.
    EXPECT_EQ(grid->apps, strings({"safari"}));
}
