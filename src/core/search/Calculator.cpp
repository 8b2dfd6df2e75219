/*
 * Evaluates a typed arithmetic expression and writes a result in a locale's form. evaluate()
 * rewrites the text to plain symbols, lower case and a decimal point, refuses characters the
 * grammar has no use for and text with no sign of a calculation, and then runs a Parser over it.
 * The parser methods call one another from the loosest binding to the tightest: expression, term,
 * unary, power, primary. They share one read position, and a failure travels up as an empty result
 * without backtracking. format() is independent of the parser.
 */
#include "core/search/Calculator.h"

#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora::Calculator {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// Doubles as the hint that a text is a calculation. "(" is included, so "(5)" is answered.
bool isOperator(QChar c) {
    switch (c.unicode()) {
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'^':
    case u'%':
    case u'(':
        return true;
    default:
        return false;
    }
}

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isAllowedSymbol(QChar c) {
    return isDigit(c) || isOperator(c) || c == u'.' || c == u')';
}

qsizetype codePointCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

/// Recursive-descent parser over the normalised text; one per evaluation.
struct Parser {
    QStringView chars;
    qsizetype pos = 0;
    int depth = 0;

    /// Counts one level of nesting for as long as it lives; `ok` is false
    /// once the nesting is deeper than the parser follows.
    struct Nest {
        Parser& parser;
        bool ok;
        // The depth goes up even when the limit is passed, because the destructor lowers it in
        // both cases. The limit bounds the recursion, so a long run of "(" or "-" fails instead of
        // exhausting the stack.
        explicit Nest(Parser& p) : parser(p), ok(++p.depth <= kMaxDepth) {}
        ~Nest() { --parser.depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    bool atEnd() const { return pos >= chars.size(); }
    bool peek(char16_t c) const { return !atEnd() && chars[pos] == c; }

    // Folds from the left: "8-3-2" is (8-3)-2 = 3.
    std::optional<double> expression() {
        auto value = term();
        if (!value)
            return std::nullopt;
        while (peek(u'+') || peek(u'-')) {
            const bool add = chars[pos] == u'+';
            ++pos;
            const auto rhs = term();
            if (!rhs)
                return std::nullopt;
            *value = add ? *value + *rhs : *value - *rhs;
        }
        return value;
    }

    // The three operators rank equally and fold from the left: "7*3%4" is 21 % 4 = 1. "%" is the
    // remainder and needs a right operand, so "5%" gives nothing.
    std::optional<double> term() {
        auto value = unary();
        if (!value)
            return std::nullopt;
        while (peek(u'*') || peek(u'/') || peek(u'%')) {
            const char16_t op = chars[pos].unicode();
            ++pos;
            const auto rhs = unary();
            if (!rhs)
                return std::nullopt;
            if (op == u'*') {
                *value *= *rhs;
            } else if (op == u'/') {
                if (*rhs == 0)
                    return std::nullopt;
                *value /= *rhs;
            } else {
                // A remainder by 0 gives NaN, which evaluate() rejects.
                *value = std::fmod(*value, *rhs);
            }
        }
        return value;
    }

    // The sign applies to a whole power, so "-2^2" is -(2^2) = -4. Signs may be stacked: "--5" is
    // 5.
    std::optional<double> unary() {
        if (peek(u'-') || peek(u'+')) {
            const bool negate = chars[pos] == u'-';
            ++pos;
            const Nest nest(*this);
            if (!nest.ok)
                return std::nullopt;
            const auto value = unary();
            if (!value)
                return std::nullopt;
            return negate ? -*value : *value;
        }
        return power();
    }

    std::optional<double> power() {
        const auto base = primary();
        if (!base)
            return std::nullopt;
        if (!peek(u'^'))
            return base;
        ++pos;
        const Nest nest(*this);
        if (!nest.ok)
            return std::nullopt;
        // Reading the exponent with unary() allows "2^-1" and makes powers group from the right:
        // "2^3^2" is 2^9 = 512.
        const auto exponent = unary();
        if (!exponent)
            return std::nullopt;
        return std::pow(*base, *exponent);
    }

    std::optional<double> primary() {
        if (atEnd())
            return std::nullopt;
        const QChar c = chars[pos];
        if (c == u'(') {
            ++pos;
            const Nest nest(*this);
            if (!nest.ok)
                return std::nullopt;
            const auto value = expression();
            if (!value || !peek(u')'))
                return std::nullopt;
            ++pos;
            return value;
        }
        if (c.isLetter())
            return named();
        return number();
    }

    std::optional<double> named() {
        const qsizetype start = pos;
        // Takes the longest run of letters as one name. Spaces are gone by now, so "sqrt pi"
        // arrives as the unknown name "sqrtpi", whereas "sqrt(pi)" works.
        while (!atEnd() && chars[pos].isLetter())
            ++pos;
        const QStringView name = chars.mid(start, pos - start);
        if (name == u"pi")
            return kPi;
        if (name == u"e")
            return kE;
        double (*function)(double) = nullptr;
        if (name == u"sqrt")
            function = [](double x) { return std::sqrt(x); };
        else if (name == u"sin")
            function = [](double x) { return std::sin(x); };
        else if (name == u"cos")
            function = [](double x) { return std::cos(x); };
        else if (name == u"tan")
            function = [](double x) { return std::tan(x); };
        else if (name == u"log")
            function = [](double x) { return std::log10(x); };
        else if (name == u"ln")
            function = [](double x) { return std::log(x); };
        else if (name == u"abs")
            function = [](double x) { return std::fabs(x); };
        else if (name == u"round")
            function = [](double x) { return std::round(x); }; // halves away from zero
        if (!function)
            return std::nullopt;
        const Nest nest(*this);
        if (!nest.ok)
            return std::nullopt;
        // The argument is a single primary, so parentheses are optional and later operators stay
        // outside: "sqrt9+1" is 3+1 = 4.
        const auto argument = primary();
        if (!argument)
            return std::nullopt;
        return function(*argument);
    }

    /// A complete decimal number: "3", "3.5", ".5" or "5.".
    std::optional<double> number() {
        const qsizetype start = pos;
        int points = 0;
        int digits = 0;
        while (!atEnd() && (isDigit(chars[pos]) || chars[pos] == u'.')) {
            if (chars[pos] == u'.')
                ++points;
            else
                ++digits;
            ++pos;
        }
        if (digits == 0 || points > 1)
            return std::nullopt;
        const qsizetype length = pos - start;
        char buffer[kMaxLength];
        if (length > kMaxLength)
            return std::nullopt;
        for (qsizetype i = 0; i < length; ++i)
            buffer[i] = static_cast<char>(chars[start + i].unicode());
        double value = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + length, value);
        if (ec != std::errc() || end != buffer + length)
            return std::nullopt;
        return value;
    }
};

} // namespace

std::optional<double> evaluate(const QString& text, const QLocale& locale) {
    // The unit count is the cheap test: a code point takes at most two units, so longer text could
    // not pass the exact count, which then walks a short text.
    if (text.size() > 2 * kMaxLength || codePointCount(text) > kMaxLength)
        return std::nullopt;

    QString s = text;
    s.replace(QChar(0x00D7), u'*');
    s.replace(QChar(0x00F7), u'/');
    // Only the locale's grouping separator vanishes; its decimal separator
    // reads as the point (removing every "," would make "1,5" fifteen where
    // the comma is the decimal separator).
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    // The separator must go before the decimal sign is rewritten. In a German locale "1.234,5"
    // becomes "1234,5" and then "1234.5"; the other order would make it 12345.
    if (!group.isEmpty() && group != decimal)
        s.remove(group);
    s.remove(u' ');
    // Lets "2+3=" be answered like "2+3".
    s.remove(u'=');
    if (!decimal.isEmpty() && decimal != QLatin1String("."))
        s.replace(decimal, QStringLiteral("."));
    s = s.toLower();

    if (s.isEmpty())
        return std::nullopt;
    bool hasOperator = false;
    for (const QChar c : s) {
        if (isOperator(c)) {
            hasOperator = true;
        } else if (!c.isLetter() && !isAllowedSymbol(c)) {
            return std::nullopt;
        }
    }
    // A bare number or word is not treated as a calculation. The test for names is loose: "pizza"
    // contains "pi" and passes, but the parser then rejects it as an unknown name.
    if (!hasOperator && !s.contains(QLatin1String("sqrt")) && !s.contains(QLatin1String("pi")))
        return std::nullopt;

    Parser parser{QStringView(s)};
    const auto value = parser.expression();
    // Leftover text means the grammar stopped early, as for "2pi", where no multiplication is
    // implied. The finite test drops NaN, as from "sqrt(-1)", and overflow, as from "10^400".
    if (!value || !parser.atEnd() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString format(double value, const QLocale& locale) {
    const double magnitude = std::fabs(value);
    // Other magnitudes go to the exponent form below: 2^60 shows as 1.15292e+18. Zero is named
    // separately because it fails the lower bound.
    if (magnitude < 1e15 && (magnitude >= 1e-6 || value == 0)) {
        // The fraction digits the value needs, at most 10, without trailing
        // zeros; the locale then writes exactly that many. The need is that of
        // the shortest decimal that reads back as the value, so 12345678.9
        // shows as typed and not as its binary neighbour 12345678.9000000004.
        const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
        const qsizetype point = shortest.indexOf(u'.');
        const int needed =
            point < 0 ? 0 : int(std::min<qsizetype>(shortest.size() - point - 1, 10));
        const QString plain = QString::number(value, 'f', needed);
        int fraction = needed;
        // Rounding to 10 digits can leave zeros at the end. The sum 0.1+0.2 has 17 fraction
        // digits, is rounded to "0.3000000000", and the loop goes from 10 down to 1, giving "0.3".
        // The index points at fraction digit number `fraction`.
        while (fraction > 0 && plain.at(plain.size() - needed - 1 + fraction) == u'0')
            --fraction;
        QLocale grouped = locale;
        // Grouping is switched on even if the given locale omits it.
        grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        const QString text = grouped.toString(value, 'f', fraction);
        if (!text.isEmpty())
            return text;
        return QString::number(value, 'f', fraction);
    }
    // Qt's own printf: the C form whatever the process's C locale is.
    return QString::asprintf("%.6g", value);
}

} // namespace velmora::Calculator
