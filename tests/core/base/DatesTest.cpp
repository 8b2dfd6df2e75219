#include "core/base/Dates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

TEST(DatesTest, SecondsFromFilesKeepTheirOrderAtAnyMagnitude) {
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
    EXPECT_LT(Dates::fromSecondsSince1970(std::numeric_limits<double>::quiet_NaN()), now);
}

TEST(DatesTest, ShortTimesShowNoSeconds) {
    const QTime time(9, 5, 30);
    EXPECT_EQ(Dates::shortTime(time, QLocale::c()), "09:05");
    EXPECT_EQ(Dates::shortTime(time, QLocale(QLocale::German, QLocale::Germany)), "09:05");
    EXPECT_FALSE(Dates::shortTime(time, QLocale(QLocale::English, QLocale::UnitedStates))
                     .contains(QStringLiteral(":30")));
}
