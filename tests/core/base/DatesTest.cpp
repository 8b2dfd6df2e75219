#include "core/base/Dates.h"

#include <QLocale>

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

TEST(DatesTest, ShortTimeIsHoursAndMinutesInEveryLocale) {
    const QLocale before;
    const struct {
        QLocale locale;
        const char* time;
    } cases[] = {{QLocale::c(), "09:05"},
                 {QLocale(QLocale::German, QLocale::Germany), "09:05"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "9:05"}};
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        const QString text = Dates::shortTime(QTime(9, 5, 42));
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.time))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("42"))) << text.toStdString();
    }
    QLocale::setDefault(before);
}
