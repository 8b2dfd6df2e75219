/*
 * Checks the conversion between dates and seconds counted from 2001 or 1970, and the short date
 * and time texts for several locales.
 */
#include "core/base/Dates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

TEST(DatesTest, SecondsFromFilesKeepTheirOrderAtAnyMagnitude) {
    // A whole second, so the trip through a floating-point number returns exactly the same time.
    const QDateTime now = QDateTime(QDate(2025, 6, 12), QTime(10, 0), QTimeZone::utc());
    EXPECT_EQ(Dates::fromSecondsSince2001(Dates::secondsSince2001(now)), now);
    EXPECT_EQ(Dates::fromSecondsSince1970(Dates::secondsSince1970(now)), now);
    // Numbers no clock gives still read as a far future or a far past, never
    // wrapped around to the other end.
    for (const double far : {9.2233720368547e15, 1e300}) {
        EXPECT_GT(Dates::fromSecondsSince2001(far), now) << far;
        EXPECT_GT(Dates::fromSecondsSince1970(far), now) << far;
        EXPECT_LT(Dates::fromSecondsSince2001(-far), now) << far;
        EXPECT_LT(Dates::fromSecondsSince1970(-far), now) << far;
    }
    // NaN fails every ordered comparison, so range checks alone do not catch it; it has to read as
    // a past date.
    EXPECT_LT(Dates::fromSecondsSince1970(std::numeric_limits<double>::quiet_NaN()), now);
}

TEST(DatesTest, DatesKeepTheOrderAndPunctuationOfTheirLocale) {
    // Monday 14 December 2026.
    const QDate day(2026, 12, 14);
    const struct {
        const char* locale;
        const char* abbreviated;
        const char* withWeekday;
    } cases[] = {
        {"de_DE", "14. Dez. 2026", "Montag, 14. Dez."},
        {"de_CH", "14. Dez. 2026", "Montag, 14. Dez."},
        {"en_US", "Dec 14, 2026", "Monday, Dec 14"},
        {"en_GB", "14 Dec 2026", "Monday, 14 Dec"},
        {"C", "14 Dec 2026", "Monday, 14 Dec"},
    };
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(Dates::abbreviatedDay(day, locale), QString::fromUtf8(c.abbreviated)) << c.locale;
        EXPECT_EQ(Dates::weekdayAndDay(day, locale), QString::fromUtf8(c.withWeekday)) << c.locale;
    }
}

TEST(DatesTest, ShortTimesShowNoSeconds) {
    const QTime time(9, 5, 30);
    EXPECT_EQ(Dates::shortTime(time, QLocale::c()), "09:05");
    EXPECT_EQ(Dates::shortTime(time, QLocale(QLocale::German, QLocale::Germany)), "09:05");
    // The minutes are 05, so ":30" could only come from the seconds.
    EXPECT_FALSE(Dates::shortTime(time, QLocale(QLocale::English, QLocale::UnitedStates))
                     .contains(QStringLiteral(":30")));
}
