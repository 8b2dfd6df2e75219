#include "core/updates/Versions.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

namespace velmora::Versions {
namespace {

/// A user-perceived character counts as a number when its first code point
/// has a Unicode numeric type (decimal digits, other digits, fractions,
/// numeric ideographs and so on).
bool isNumberCharacter(const QString& grapheme) {
    if (grapheme.isEmpty())
        return false;
    const char32_t first = grapheme.at(0).isHighSurrogate() && grapheme.size() > 1
                               ? QChar::surrogateToUcs4(grapheme.at(0), grapheme.at(1))
                               : grapheme.at(0).unicode();
    return u_getIntPropertyValue(static_cast<UChar32>(first), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

/// Reads a run of numeric characters as a signed 64-bit base-10 integer:
/// only ASCII digits are read; anything else, or overflow, gives 0.
qint64 readRun(const QString& run) {
    if (run.isEmpty())
        return 0;
    qint64 value = 0;
    for (const QChar c : run) {
        if (c < u'0' || c > u'9')
            return 0;
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

std::vector<qint64> components(const QString& version) {
    std::vector<qint64> result;
    if (version.isEmpty())
        return result;
    // Walk by user-perceived characters: split at ".", and in each piece
    // take the leading run of numeric characters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, version);
    qsizetype start = 0;
    QString run;
    bool inRun = true;
    bool pieceEmpty = true;
    const auto finishPiece = [&] {
        if (!pieceEmpty)
            result.push_back(readRun(run));
        run.clear();
        inRun = true;
        pieceEmpty = true;
    };
    qsizetype next;
    while ((next = finder.toNextBoundary()) != -1) {
        const QString grapheme = version.mid(start, next - start);
        start = next;
        if (grapheme == QStringLiteral(".")) {
            finishPiece();
            continue;
        }
        pieceEmpty = false;
        if (inRun && isNumberCharacter(grapheme))
            run += grapheme;
        else
            inRun = false;
    }
    finishPiece();
    return result;
}

bool isNewer(const QString& a, const QString& b) {
    const std::vector<qint64> x = components(a);
    const std::vector<qint64> y = components(b);
    const size_t n = std::max(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const qint64 p = i < x.size() ? x[i] : 0;
        const qint64 q = i < y.size() ? y[i] : 0;
        if (p != q)
            return p > q;
    }
    return false;
}

} // namespace velmora::Versions
