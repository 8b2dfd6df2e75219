// The hour ruler: which hours it marks, what a tap picks, how it reads.

#include "timemachine/HourRuler.h"

#include "core/base/Clock.h"
#include "ui/Brand.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The tests drive an HourRuler directly, without the window around it. Each hands it a list of
// snapshots with the displayed time, then reads back bar colours, the picked signal and what
// assistive technology is told. All times are built in UTC on one fixed day.
QDateTime at(int hour, int minute) {
    return QDateTime(QDate(2026, 1, 6), QTime(hour, minute), QTimeZone::utc());
}

DeskSnapshot snapshot(const QDateTime& date) {
    DeskSnapshot s;
    s.date = date;
    return s;
}

// The expected colour of an hour that has snapshots but is not the displayed one.
QColor teal() {
    QColor c = Brand::teal();
    c.setAlphaF(0.7f);
    return c;
}

TEST(HourRulerTest, MarksHoursWithSnapshotsAndTheDisplayedOneAndPicksAnHoursEarliest) {
    // Declared before the ruler, so the manual clock is in place when the ruler is built and
    // outlives it.
    const ClockScope clock(std::make_shared<ManualClock>());
    HourRuler ruler;
    QSignalSpy picked(&ruler, &HourRuler::picked);
    const QList<DeskSnapshot> day{snapshot(at(9, 5)), snapshot(at(9, 40)), snapshot(at(14, 10))};

    ruler.set(day, at(14, 10));
    EXPECT_EQ(ruler.barColor(9), teal());
    // Hour 14 has a snapshot too, but being displayed takes precedence over teal.
    EXPECT_EQ(ruler.barColor(14), ruler.palette().color(QPalette::Highlight));
    EXPECT_LT(ruler.barColor(10).alphaF(), 0.2);
    ruler.cell(9).click();
    ruler.cell(10).click();
    // Two clicks but one signal: hour 10 has no snapshot and stays silent. Hour 9 holds 9:05 and
    // 9:40 and reports the earlier.
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0][0].toDateTime(), at(9, 5));

    // Nothing displayed: no hour in the accent colour.
    ruler.set(day, std::nullopt);
    EXPECT_FALSE(ruler.selectedHour());
    EXPECT_EQ(ruler.barColor(14), teal());

    // No snapshots: 24 pale bars that pick nothing.
    ruler.set({}, std::nullopt);
    for (int h = 0; h < 24; ++h) {
        EXPECT_LT(ruler.barColor(h).alphaF(), 0.2) << h;
        ruler.tap(h);
    }
    // Still the one signal from the click on hour 9, so none of the 24 taps added another.
    EXPECT_EQ(picked.size(), 1);
}

TEST(HourRulerTest, CellsReadAsTheirHourAndOnlyHoursWithSnapshotsAsButtons) {
    const ClockScope clock(std::make_shared<ManualClock>());
    HourRuler ruler;
    ruler.set({snapshot(at(9, 5))}, std::nullopt);
    const struct {
        int hour;
        const char* name;
        QAccessible::Role role;
    } cases[] = {{9, "9:00", QAccessible::Button}, {14, "14:00", QAccessible::StaticText}};
    for (const auto& c : cases) {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(&ruler.cell(c.hour));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromLatin1(c.name));
        // A cell that picks nothing must not be announced as a button, or a screen reader would
        // offer an action without effect.
        EXPECT_EQ(cell->role(), c.role) << c.hour;
    }
}

} // namespace
} // namespace velmora
