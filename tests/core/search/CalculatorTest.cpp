/*
 * Checks the calculator behind the search: evaluate turns a text into a number, or into nothing if
 * it is no calculation, and format turns a number into the text to show. Both take a locale that
 * decides which characters group digits and which one marks the decimals, and fall back to Qt's
 * default locale without one. Most tests therefore pass fixed locales, and only the last one
 * changes the default. Numbers are compared exactly, so the expected values include the rounding
 * of double arithmetic.
 */
#include "core/search/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

// Fixed locales, so the results do not change with the settings of the machine that runs the
// tests.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFrench(QLocale::French, QLocale::France);

QString repeated(const char* piece, int times) {
    return QString::fromLatin1(piece).repeated(times);
}

} // namespace

TEST(CalculatorTest, EvaluatesArithmetic) {
    // Powers group from the right and bind tighter than a leading minus: "2^3^2" is 2^9 = 512, not
    // 64, and "-2^2" is -4. The remainder takes the sign of the left number ("-7%3" is -1), and
    // round moves halves away from zero. A function may take a bare number, as in "sqrt16". The
    // longest text is 1 + 127 * 2 = 255 characters and adds up to 128.
    const struct {
        QString text;
        double value;
    } cases[] = {
        {QStringLiteral("12*7+1"), 85},
        {QStringLiteral("(1+2)*3"), 9},
        {QStringLiteral("2+2="), 4},
        {QStringLiteral("3 × 4"), 12},
        {QStringLiteral("8 ÷ 2"), 4},
        {QStringLiteral("1,000*3"), 3000},
        {QStringLiteral("1,5*2"), 30}, // grouping comma in US English
        {QStringLiteral("-5"), -5},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("e*1"), 2.718281828459045},
        {QStringLiteral("pi"), 3.141592653589793},
        {QStringLiteral("2^3^2"), 512},
        {QStringLiteral("-2^2"), -4},
        {QStringLiteral("2^-1"), 0.5},
        {QStringLiteral("5--5"), 10},
        {QStringLiteral("5*-2"), -10},
        {QStringLiteral("--5"), 5},
        {QStringLiteral("10%4"), 2},
        {QStringLiteral("-7%3"), -1},
        {QStringLiteral("10/4"), 2.5},
        {QStringLiteral("Sqrt(9)"), 3},
        {QStringLiteral("sqrt16"), 4},
        {QStringLiteral("sqrt(16)"), 4},
        {QStringLiteral("sqrt16^2"), 16},
        {QStringLiteral("abs(-3)"), 3},
        {QStringLiteral("round(2.5)"), 3},
        {QStringLiteral("round(-2.5)"), -3},
        {QStringLiteral("log(1000)"), 3},
        {QStringLiteral("ln(e)"), 1},
        {QStringLiteral("cos(0)+tan(0)"), 1},
        {QStringLiteral("sqrt(2)*sqrt(2)"), 2.0000000000000004},
        {QStringLiteral("sin(pi)"), std::sin(3.141592653589793)},
        {QStringLiteral(".5+5."), 5.5},
        {QStringLiteral("1 - 2 - 3"), -4}, // left to right
        {QStringLiteral("2*3^2"), 18},
        // Nesting up to the cap is followed.
        {repeated("-", 64) + QStringLiteral("5"), 5},
        {repeated("(", 64) + QStringLiteral("1+1") + repeated(")", 64), 2},
        {repeated("1^", 64) + QStringLiteral("2"), 1},
        {repeated("abs(", 32) + QStringLiteral("1") + repeated(")", 32), 1},
        // 255 characters: within the length cap.
        {QStringLiteral("1") + repeated("+1", 127), 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto value = Calculator::evaluate(c.text, kUS);
        // The value is read on the next line, so a missing one has to end the test here.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
}

TEST(CalculatorTest, TextsThatAreNotCalculations) {
    // A number or "e" alone is something to search for, not to calculate, although "pi" and "-5"
    // are accepted. Results that are not finite count as no result: division by zero, "10^400",
    // "sqrt(-1)" and "log(0)". The letter "x" is no multiplication sign, and a function needs
    // brackets or a plain number after it. Length is measured with spaces included: 300 spaces
    // before "1+1" are already too long.
    const QString cases[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("42"),
        QStringLiteral("1,000"),
        QStringLiteral("e"),
        QStringLiteral("hello"),
        QStringLiteral("10/0"),
        QStringLiteral("10/-0"),
        QStringLiteral("7%0"),
        QStringLiteral("(1+2"),
        QStringLiteral("1+2)"),
        QStringLiteral("()"),
        QStringLiteral("2pi"),
        QStringLiteral("2x3"),
        QStringLiteral("abs-5"),
        QStringLiteral("sinpi"),
        QStringLiteral("foo(1)"),
        QStringLiteral("1e5+1"),
        QStringLiteral("0x10+1"),
        QStringLiteral("1.2.3+1"),
        QStringLiteral(".+1"),
        QStringLiteral("1+"),
        QStringLiteral("*2"),
        QStringLiteral("1\t+1"),
        QStringLiteral("1+1!"),
        QStringLiteral("½+1"),
        QStringLiteral("10^400"),
        QStringLiteral("sqrt(-1)"),
        QStringLiteral("log(0)"),
        // Deeper than the nesting cap.
        repeated("-", 65) + QStringLiteral("5"),
        repeated("(", 65) + QStringLiteral("1+1") + repeated(")", 65),
        repeated("1^", 65) + QStringLiteral("2"),
        repeated("sqrt", 65) + QStringLiteral("1"),
        // Longer than the length cap, however harmless.
        QStringLiteral("1") + repeated("+1", 128),
        repeated(" ", 300) + QStringLiteral("1+1"),
        // Hostile sizes from a link must neither overflow the stack nor hang.
        repeated("(", 100000),
        repeated("-", 100000) + QStringLiteral("5"),
        repeated("(", 100000) + QStringLiteral("1") + repeated(")", 100000),
    };
    for (const QString& text : cases) {
        // Shortened because some of these texts run to 100,000 characters and more.
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_FALSE(Calculator::evaluate(text, kUS).has_value());
    }
}

TEST(CalculatorTest, ReadsNumbersInTheLocale) {
    // The same text changes its meaning with the locale: "1,5*2" is 3 in German but 30 in US
    // English, where the comma groups digits. A second decimal comma makes the German "1,2,3+1" no
    // number at all. French groups with a narrow no-break space, so the two French texts read
    // 1000.5 and give 2001.
    const struct {
        QLocale locale;
        QString text;
        std::optional<double> value;
    } cases[] = {
        {kGerman, QStringLiteral("1,5*2"), 3},
        {kGerman, QStringLiteral("1.000*3"), 3000}, // the point groups in German
        {kGerman, QStringLiteral("2,5+2,5"), 5},
        {kGerman, QStringLiteral("1,2,3+1"), std::nullopt},
        {kGerman, QStringLiteral("12*7+1"), 85},
        {kFrench, QStringLiteral("1\u202F000,5*2"), 2001},
        {kFrench, QStringLiteral("1 000,5*2"), 2001},
        {QLocale::c(), QStringLiteral("1,000*3"), 3000},
        {QLocale::c(), QStringLiteral("1.5*2"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.locale.name() + QLatin1Char(' ') + c.text).toStdString());
        // Compares optionals, so the case without a result needs no branch of its own.
        EXPECT_EQ(Calculator::evaluate(c.text, c.locale), c.value);
    }
}

TEST(CalculatorTest, FormatBoundaries) {
    // At most ten decimals are shown and trailing zeros are dropped, which turns 0.1 + 0.2 into
    // "0.3". Sizes from 1e15 up and below 0.000001 take the exponent form, except zero; negative
    // zero loses its sign. 99999999999999.99 ends in .98 because the nearest double is
    // 99999999999999.984375.
    const struct {
        QLocale locale;
        double value;
        QString text;
    } cases[] = {
        {kUS, 3000, QStringLiteral("3,000")},
        {kUS, 1.0 / 3, QStringLiteral("0.3333333333")},
        {kUS, 100000.0 / 3, QStringLiteral("33,333.3333333333")},
        {kUS, 3.141592653589793, QStringLiteral("3.1415926536")},
        {kUS, 2.0000000000000004, QStringLiteral("2")},
        {kUS, 0.1 + 0.2, QStringLiteral("0.3")},
        {kUS, -2.5, QStringLiteral("-2.5")},
        {kUS, 0, QStringLiteral("0")},
        {kUS, -0.0, QStringLiteral("0")},
        {kUS, 123456789012345, QStringLiteral("123,456,789,012,345")},
        // Large values show the decimal they read as, not their binary expansion.
        {kUS, 12345678.9, QStringLiteral("12,345,678.9")},
        {kUS, 123456789.123, QStringLiteral("123,456,789.123")},
        {kUS, 99999999999999.99, QStringLiteral("99,999,999,999,999.98")},
        {kUS, 1e15, QStringLiteral("1e+15")},
        {kUS, -1e15, QStringLiteral("-1e+15")},
        {kUS, 0.000001, QStringLiteral("0.000001")},
        {kUS, -0.000001, QStringLiteral("-0.000001")},
        {kUS, 0.0000001, QStringLiteral("1e-07")},
        {kUS, 0.00000099, QStringLiteral("9.9e-07")},
        {kUS, std::sin(3.141592653589793), QStringLiteral("1.22465e-16")},
        {kUS, 1.5e300, QStringLiteral("1.5e+300")},
        {kGerman, 3000.5, QStringLiteral("3.000,5")},
        {kGerman, 1.5e-9, QStringLiteral("1.5e-09")},  // the exponent form is the C form
        {QLocale::c(), 3000, QStringLiteral("3,000")}, // grouped even where C omits it
    };
    for (const auto& c : cases) {
        // Seventeen significant digits identify any double, so values that would print alike at
        // lower precision can be told apart in a failure.
        SCOPED_TRACE(
            (c.locale.name() + QLatin1Char(' ') + QString::number(c.value, 'g', 17)).toStdString());
        EXPECT_EQ(Calculator::format(c.value, c.locale), c.text);
    }
}

TEST(CalculatorTest, FormatIsIndependentOfTheProcessLocale) {
    // The self test's check and the copied text: "12*7+1" shows as 85.
    EXPECT_EQ(Calculator::format(*Calculator::evaluate(QStringLiteral("12*7+1"), kUS), kUS),
              QStringLiteral("85"));
    // A QLocale made without arguments takes the current default, so it has to be created before
    // the default is changed.
    const QLocale previous;
    QLocale::setDefault(kGerman);
    // Even with German as the default, the exponent form stays in the C form.
    EXPECT_EQ(Calculator::format(1e-7), QStringLiteral("1e-07"));
    // Gives 3 and not 30, which proves that evaluate picked up the German default.
    EXPECT_EQ(Calculator::evaluate(QStringLiteral("1,5*2")), 3.0);
    // The default is shared by the whole process, so later tests would otherwise run in German.
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
    // fails.
    QLocale::setDefault(previous);
}
