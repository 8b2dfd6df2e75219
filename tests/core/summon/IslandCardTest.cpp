/*
 * Checks the JSON object that IslandCard::card builds from an optional workspace name, an optional
 * start and end, and the current time. Cards without a timer are compared whole with ones put
 * together by the helpers. Timed cards run through a table and are checked part by part, because
 * progress needs a tolerance. The current time is an argument, so the tests pick the moment
 * themselves.
 */
#include "core/summon/IslandCard.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1767225600, QTimeZone::utc());

QJsonObject openButton() {
    return {{QStringLiteral("id"), QStringLiteral("open")},
            {QStringLiteral("label"), QStringLiteral("Open velmora")},
            {QStringLiteral("role"), QStringLiteral("primary")},
            {QStringLiteral("symbol"), QStringLiteral("square.grid.3x3")}};
}

QJsonObject closeButton(const QString& name) {
    return {{QStringLiteral("id"), QStringLiteral("close")},
            {QStringLiteral("label"), QStringLiteral("Close ") + name},
            {QStringLiteral("symbol"), QStringLiteral("xmark.circle")}};
}

// Adds the parts that stay the same on each expected card. The object comes by value, so the
// caller's own is untouched, and tapAction repeats the id of openButton.
QJsonObject fixed(QJsonObject extra) {
    extra.insert(QStringLiteral("id"), QStringLiteral("launcher"));
    extra.insert(QStringLiteral("symbol"), QStringLiteral("square.grid.3x3.fill"));
    extra.insert(QStringLiteral("priority"), QStringLiteral("ambient"));
    extra.insert(QStringLiteral("tapAction"), QStringLiteral("open"));
    extra.insert(QStringLiteral("tint"), QStringLiteral("#0E9E99"));
    return extra;
}

} // namespace

TEST(IslandCardTest, StatesWithoutATimer) {
    // No active workspace, also while a session record exists for an id that
    // names no saved workspace.
    const QJsonObject idle =
        fixed({{QStringLiteral("title"), QStringLiteral("velmora")},
               {QStringLiteral("subtitle"), QStringLiteral("Your apps and workspaces")},
               {QStringLiteral("actions"), QJsonArray{openButton()}}});
    EXPECT_EQ(IslandCard::card(std::nullopt, std::nullopt, std::nullopt, kStart), idle);
    // Ten seconds into a 1500-second session, yet without a name there is no countdown, progress
    // or close button.
    EXPECT_EQ(IslandCard::card(std::nullopt, kStart, kStart.addSecs(1500), kStart.addSecs(10)),
              idle);

    // The %@ must come out unchanged in both the title and the close label, so the name may not be
    // read as a format.
    const QString name = QStringLiteral("Deep %@ Work");
    const QJsonObject untimed =
        fixed({{QStringLiteral("title"), name},
               {QStringLiteral("subtitle"), QStringLiteral("Workspace")},
               {QStringLiteral("actions"), QJsonArray{openButton(), closeButton(name)}}});
    EXPECT_EQ(IslandCard::card(name, kStart, std::nullopt, kStart.addSecs(99999)), untimed);
    EXPECT_EQ(IslandCard::card(name, std::nullopt, std::nullopt, kStart), untimed);
    EXPECT_FALSE(untimed.value(QStringLiteral("actions"))
                     .toArray()
                     .at(1)
                     .toObject()
                     .contains(QStringLiteral("role")));
}

TEST(IslandCardTest, TimedFocusSession) {
    struct Row {
        const char* name;
        qint64 lengthSeconds;
        qint64 elapsedMs;
        const char* duration;
        double progress;
    };
    // Minutes are cut, not rounded: 910 s into 1500 leaves 590 s, or 9.83 minutes, shown as 9 m.
    // Hours keep their minutes even at zero, so 7201 s gives 2 h 0 m. Progress is elapsed time
    // over length, held at 1.0 past the end and 0.0 when the length is zero or negative.
    const Row rows[] = {
        {"a moment after the start", 1500, 500, "24 m", 0.5 / 1500},
        {"15 min 10 s in", 1500, 910000, "9 m", 910.0 / 1500},
        {"one second before the end", 1500, 1499000, "under 1 m", 1499.0 / 1500},
        {"past its end", 1500, 1600000, "under 1 m", 1.0},
        {"hours left", 3 * 3600, 3599000, "2 h 0 m", 3599.0 / 10800},
        {"one hour and a minute left", 7200, 7200000 - 3660000, "1 h 1 m", 3540.0 / 7200},
        {"ends at its start", 0, 0, "under 1 m", 0.0},
        {"ends before its start", -60, 1000, "under 1 m", 0.0},
    };
    for (const Row& r : rows) {
        const QDateTime ends = kStart.addSecs(r.lengthSeconds);
        const QJsonObject card =
            IslandCard::card(QStringLiteral("Focus"), kStart, ends, kStart.addMSecs(r.elapsedMs));
        EXPECT_EQ(card.value(QStringLiteral("title")).toString(), QStringLiteral("Focus"))
            << r.name;
        EXPECT_EQ(card.value(QStringLiteral("subtitle")).toString(),
                  QStringLiteral("Focus \u00B7 %1 left").arg(QLatin1String(r.duration)))
            << r.name;
        ASSERT_TRUE(card.value(QStringLiteral("progress")).isDouble()) << r.name;
        EXPECT_NEAR(card.value(QStringLiteral("progress")).toDouble(), r.progress, 1e-9) << r.name;
        EXPECT_EQ(card.value(QStringLiteral("trailing")).toObject(),
                  (QJsonObject{{QStringLiteral("ring"), card.value(QStringLiteral("progress"))}}))
            << r.name;
        EXPECT_EQ(card.value(QStringLiteral("actions")).toArray(),
                  (QJsonArray{openButton(), closeButton(QStringLiteral("Focus"))}))
            << r.name;
        // Five fixed keys plus title, subtitle, actions, progress and trailing make ten, so a
        // stray key fails here.
        EXPECT_EQ(card.size(), 10) << r.name;
    }
}
