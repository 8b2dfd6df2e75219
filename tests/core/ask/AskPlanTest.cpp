/*
 * Checks how an AskPlan turns into a Workspace, compares with another plan and travels through
 * JSON. The workspace tests pass an optional screen rectangle and an optional saved workspace:
 * with no saved one, a new workspace is built from the plan; with one, the saved workspace stays
 * as it is and only gains apps it lacks. Without a screen a new workspace gets no window slots.
 * The JSON test encodes a fully filled plan and then alters one key at a time to show what
 * decoding ignores and what it refuses.
 */
#include "core/ask/AskPlan.h"

#include "core/base/Json.h"
#include "core/base/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velmora;
using A = AskPlan::Arrangement;
using Item = Workspace::Item;

namespace {

const QString kSafari = QStringLiteral("com.apple.Safari");
const QString kNotes = QStringLiteral("com.apple.Notes");
const QString kMail = QStringLiteral("com.apple.mail");

// Leaves urls, files, hideOthers, basedOn, gridLayout, note and byModel at their defaults, so a
// test that depends on one of them has to set it on the returned plan.
AskPlan plan(A arrangement, QStringList apps) {
    AskPlan p;
    p.name = QStringLiteral("T");
    p.symbol = QStringLiteral("sparkles");
    p.apps = std::move(apps);
    p.arrangement = arrangement;
    return p;
}

} // namespace

TEST(AskPlanTest, NewWorkspaceFromAPlan) {
    // The expected slots come from a margin and a gap of 10. The width 1512 - 20 = 1492 gives
    // halves of (1492 - 10) / 2 = 741, and the second half starts at 10 + 741 + 10 = 761. The
    // height is 920 - 20 = 900, starting at 25 + 10 = 35.
    const Workspace::Rect screen{0, 25, 1512, 920};
    const Workspace w = plan(A::split, {kSafari, kNotes}).workspace(screen, std::nullopt);
    EXPECT_FALSE(w.id.isNull());
    EXPECT_EQ(w.name, QStringLiteral("T"));
    EXPECT_EQ(w.symbol, QStringLiteral("sparkles"));
    EXPECT_EQ(w.items, (QList<Item>{Item::app(kSafari), Item::app(kNotes)}));
    EXPECT_EQ(w.windows,
              (QList<Workspace::WindowSlot>{{kSafari, 0, {10, 35, 741, 900}, std::nullopt},
                                            {kNotes, 0, {761, 35, 741, 900}, std::nullopt}}));
    EXPECT_EQ(w.others, Workspace::Others::keep);
    EXPECT_TRUE(w.triggers.isEmpty());
    EXPECT_FALSE(w.focusGrid);

    // A fresh id each time.
    EXPECT_NE(plan(A::split, {kSafari}).workspace(screen, std::nullopt).id,
              plan(A::split, {kSafari}).workspace(screen, std::nullopt).id);

    // Slot counts by arrangement.
    struct Row {
        A arrangement;
        QStringList apps;
        int slotCount;
    };
    // Five apps are more than split, columns or grid will place, so those rows show the caps of 2,
    // 4 and 4.
    const QStringList five{kSafari, kNotes, kMail, QStringLiteral("d"), QStringLiteral("e")};
    const Row rows[] = {
        {A::keep, {kSafari, kNotes}, 0},
        {A::focus, {kSafari, kNotes, kMail}, 1},
        {A::split, five, 2},
        {A::columns, five, 4},
        {A::grid, five, 4},
        {A::grid, {kSafari}, 1},
        {A::focus, {}, 0},
    };
    for (const Row& r : rows) {
        const Workspace made = plan(r.arrangement, r.apps).workspace(screen, std::nullopt);
        // A wrong size has to end the test here, because the loop below reads windows.at(i) up to
        // slotCount and at() must not run past the end. Slots go to the leading apps in plan
        // order.
        ASSERT_EQ(made.windows.size(), r.slotCount)
            << Enumeration::rawValue(r.arrangement).toStdString();
        for (int i = 0; i < r.slotCount; ++i)
            EXPECT_EQ(made.windows.at(i).bundleID, r.apps.at(i));
    }

    // Without a screen: the same items, no slots.
    const Workspace noScreen =
        plan(A::split, {kSafari, kNotes}).workspace(std::nullopt, std::nullopt);
    EXPECT_EQ(noScreen.items, w.items);
    EXPECT_TRUE(noScreen.windows.isEmpty());
}

TEST(AskPlanTest, ItemOrderAndOthers) {
    // "A" is repeated because a new workspace keeps duplicates, unlike the extending of a saved
    // one. Links are set before files here, yet the items come out as apps, files, links.
    AskPlan p = plan(A::keep, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")});
    p.urls = {QStringLiteral("https://u.example")};
    p.files = {QStringLiteral("/f")};
    p.hideOthers = true;
    const Workspace w = p.workspace(std::nullopt, std::nullopt);
    EXPECT_EQ(w.items,
              (QList<Item>{Item::app(QStringLiteral("A")), Item::app(QStringLiteral("B")),
                           Item::app(QStringLiteral("A")), Item::file(QStringLiteral("/f")),
                           Item::url(QStringLiteral("https://u.example"))}));
    EXPECT_EQ(w.others, Workspace::Others::hide);
}

TEST(AskPlanTest, ExtendingASavedWorkspace) {
    // These values differ from what the plan below carries, so anything the plan overwrote would
    // show up in the comparison.
    Workspace existing;
    existing.id = newUuid();
    existing.name = QStringLiteral("Writing");
    existing.symbol = QStringLiteral("pencil");
    existing.items = {Item::app(QStringLiteral("A")), Item::url(QStringLiteral("U")),
                      Item::file(QStringLiteral("B"))};
    existing.windows = {{QStringLiteral("A"), 1, {1, 2, 3, 4}, QStringLiteral("Built-in")}};
    existing.others = Workspace::Others::quit;
    existing.focusGrid = true;
    existing.triggers = {Workspace::Trigger::focus(QStringLiteral("Work"))};

    // Traced against the saved items: "A" is already an app there, the first "B" is added, the
    // second "B" is then a duplicate, and "a" is added as a different identifier.
    AskPlan p = plan(A::grid, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B"),
                               QStringLiteral("a")});
    // Neither the link nor hideOthers reaches the result: the saved items gain no URL and others
    // stays at quit.
    p.urls = {QStringLiteral("https://other.example")};
    p.hideOthers = true;
    // A new workspace would get four grid slots from this screen and these four apps. The saved
    // one keeps its single window slot instead.
    const Workspace w = p.workspace(Workspace::Rect{0, 0, 1000, 800}, existing);
    Workspace expected = existing;
    // "B" as a file is no app item; "a" differs from "A" in case.
    expected.items.append(Item::app(QStringLiteral("B")));
    expected.items.append(Item::app(QStringLiteral("a")));
    EXPECT_EQ(w, expected);
}

TEST(AskPlanTest, Equality) {
    const AskPlan a = plan(A::split, {kSafari, kNotes});
    AskPlan b = a;
    EXPECT_EQ(a, b);
    b.byModel = true;
    EXPECT_NE(a, b);
    b = a;
    // The same apps in another order make a different plan, since the order decides which app gets
    // which slot.
    b.apps = {kNotes, kSafari};
    EXPECT_NE(a, b);
    b = a;
    // An optional that holds a null string is not equal to an empty optional, so "set but blank"
    // and "not set" stay distinct. The null QUuid below follows the same rule.
    b.gridLayout = QString();
    EXPECT_NE(a, b);
    b = a;
    b.basedOn = QUuid();
    EXPECT_NE(a, b);
}

TEST(AskPlanTest, JsonRoundTripAndStrictDecoding) {
    // Both optional fields are filled in, so that removing or nulling them later is a real change
    // to the encoded object.
    AskPlan full = plan(A::columns, {kSafari});
    full.urls = {QStringLiteral("https://a.example")};
    full.files = {QStringLiteral("/tmp/x")};
    full.hideOthers = true;
    full.basedOn = parseUuid(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301"));
    full.gridLayout = QStringLiteral("Work grid");
    full.note = QStringLiteral("why");
    full.byModel = true;
    const QJsonObject encoded = full.toJson().toObject();
    // The identifier is parsed from lowercase but written in uppercase and without braces.
    EXPECT_EQ(encoded.value(QStringLiteral("basedOn")).toString(),
              QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(encoded.value(QStringLiteral("arrangement")).toString(), QStringLiteral("columns"));
    EXPECT_EQ(AskPlan::fromJson(encoded), full);

    const AskPlan bare = plan(A::keep, {});
    const QJsonObject bareJson = bare.toJson().toObject();
    EXPECT_FALSE(bareJson.contains(QStringLiteral("basedOn")));
    EXPECT_FALSE(bareJson.contains(QStringLiteral("gridLayout")));
    // The nine keys are the required ones; an unset basedOn or gridLayout is left out rather than
    // written as null.
    EXPECT_EQ(bareJson.keys().size(), 9);
    EXPECT_EQ(AskPlan::fromJson(bareJson), bare);

    // Works on a copy of the encoded plan, so a case changes a single key and a refusal can only
    // come from that key.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = encoded;
        o.insert(QLatin1String(key), value);
        return AskPlan::fromJson(o);
    };
    const auto without = [&](const char* key) {
        QJsonObject o = encoded;
        o.remove(QLatin1String(key));
        return AskPlan::fromJson(o);
    };
    // Optional keys: missing or null is absent.
    EXPECT_EQ(without("basedOn")->basedOn, std::nullopt);
    EXPECT_EQ(with("gridLayout", QJsonValue::Null)->gridLayout, std::nullopt);
    EXPECT_EQ(with("extra", 1), full);
    // Every other key is required and typed.
    for (const char* key : {"name", "symbol", "apps", "urls", "files", "arrangement", "hideOthers",
                            "note", "byModel"})
        EXPECT_EQ(without(key), std::nullopt) << key;
    QString error;
    EXPECT_EQ(AskPlan::fromJson(QJsonValue(QStringLiteral("plan")), &error), std::nullopt);
    // Raw values are matched exactly: "split" would be read, "Split" is not.
    EXPECT_EQ(with("arrangement", QStringLiteral("Split")), std::nullopt);
    EXPECT_EQ(with("arrangement", QStringLiteral("diagonal")), std::nullopt);
    // Types are not converted: the number 1 does not stand for true, and a single number among the
    // apps refuses the whole plan instead of being skipped.
    EXPECT_EQ(with("hideOthers", 1), std::nullopt);
    EXPECT_EQ(with("apps", QJsonArray{kSafari, 3}), std::nullopt);
    EXPECT_EQ(with("name", QJsonValue::Null), std::nullopt);
    // Being optional only covers a missing or null key. A value that is present but malformed or
    // of the wrong type refuses the plan.
    EXPECT_EQ(with("basedOn", QStringLiteral("not-a-uuid")), std::nullopt);
    EXPECT_EQ(with("basedOn", 7), std::nullopt);
    EXPECT_EQ(with("gridLayout", true), std::nullopt);
    // Every arrangement survives the trip.
    for (const A a : Enumeration::allCases<A>()) {
        EXPECT_EQ(Enumeration::fromRawValue<A>(Enumeration::rawValue(a)), a);
        EXPECT_EQ(AskPlan::fromJson(plan(a, {}).toJson())->arrangement, a);
    }
}
