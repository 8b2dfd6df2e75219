#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace velmora::Calculator {

/// Longest search text that can be a calculation, in code points. The text
/// can come from outside (a search link), so longer texts are not parsed.
inline constexpr int kMaxLength = 256;

/// Deepest nesting of brackets, signs, exponents and function arguments the
/// parser follows; a deeper text is not a calculation.
inline constexpr int kMaxDepth = 64;

/// The value of `text` when it is an arithmetic expression with a finite
/// value; nullopt for a plain number, a word, a malformed expression, a
/// division by zero or a result that is not finite.
///
/// Numbers are read in `locale`: its grouping separator is dropped and its
/// decimal separator reads as the decimal point ("1,000*3" is 3000 in US
/// English, "1,5*2" is 3 in German).
std::optional<double> evaluate(const QString& text, const QLocale& locale = QLocale());

/// The display form of a value: decimal with the locale's grouping and at most
/// 10 fraction digits below 10^15 (and from 10^-6 up, or 0), otherwise six
/// significant digits in "%.6g" form ("1e+15", "1.22465e-16").
QString format(double value, const QLocale& locale = QLocale());

} // namespace velmora::Calculator
