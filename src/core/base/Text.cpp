/*
 * Compares, measures, cuts and folds Unicode text for the rest of the program. Ordering for the
 * user goes through one collator per thread, while code-point order depends on no locale. Lengths
 * and cuts work on grapheme clusters, so that a letter and its combining marks stay together. The
 * comparisons that ignore case, marks or composition normalise copies and leave their arguments
 * unchanged.
 */
#include "core/base/Text.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

namespace velmora::Text {
namespace {

QCollator& collator() {
    // Built on a thread's first use and then kept, so a later change of the default locale does
    // not reach a thread that has already sorted. Being thread_local, it needs no lock.
    thread_local QCollator c = [] {
        // The "C" locale has no collation rules (and no numeric mode); fall
        // back to the root order of US English there.
        const QLocale locale = QLocale().language() == QLocale::C
                                   ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale();
        QCollator made{locale};
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return c;
}

} // namespace

int localizedStandardCompare(const QString& a, const QString& b) {
    return collator().compare(a, b);
}

QCollatorSortKey localizedStandardKey(const QString& text) {
    // Keys compare meaningfully only when their collators had the same locale and options, so do
    // not mix them with keys made elsewhere.
    return collator().sortKey(text);
}

void sortLocalizedStandard(QStringList& items) {
    std::stable_sort(items.begin(), items.end(), localizedStandardLess);
}

int compareCodePoints(const QString& a, const QString& b) {
    // UTF-16 order differs from code-point order only where a surrogate pair
    // meets a unit in U+E000...U+FFFF; walk both strings by code point.
    qsizetype i = 0;
    qsizetype j = 0;
    // Example: U+FF5E against U+1F600, stored as D83D DE00. By units FF5E would come last; by code
    // points it comes first. An unpaired surrogate is compared by its own value.
    while (i < a.size() && j < b.size()) {
        char32_t ca = a.at(i).unicode();
        char32_t cb = b.at(j).unicode();
        if (QChar::isHighSurrogate(ca) && i + 1 < a.size() && a.at(i + 1).isLowSurrogate()) {
            ca = QChar::surrogateToUcs4(a.at(i), a.at(i + 1));
            // Steps onto the low half; the increment at the end of the loop then leaves the pair.
            ++i;
        }
        if (QChar::isHighSurrogate(cb) && j + 1 < b.size() && b.at(j + 1).isLowSurrogate()) {
            cb = QChar::surrogateToUcs4(b.at(j), b.at(j + 1));
            ++j;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // All shared code points are equal here, so the string with text left over sorts after its
    // prefix.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int graphemeCount(const QString& s) {
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    // The finder starts at 0 and each boundary it reaches closes one cluster: "e" followed by
    // U+0301 counts as 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString prefixGraphemes(const QString& s, int count) {
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    for (int n = 0; n < count; ++n) {
        const qsizetype next = finder.toNextBoundary();
        // The text has fewer clusters than asked for; `end` is already at its last boundary, so
        // all of it is returned.
        if (next == -1)
            break;
        end = next;
    }
    return s.left(end);
}

QString prefixUtf8Bytes(const QString& s, int maxBytes) {
    if (s.toUtf8().size() <= maxBytes)
        return s;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype end = 0;
    qsizetype bytes = 0;
    qsizetype next;
    while ((next = finder.toNextBoundary()) != -1) {
        const qsizetype add = s.mid(end, next - end).toUtf8().size();
        // With "aé" and a limit of 2, "a" takes 1 byte and "é" would make 3, so the result is "a".
        // A first cluster that is too long gives an empty string.
        if (bytes + add > maxBytes)
            break;
        bytes += add;
        end = next;
    }
    return s.left(end);
}

char32_t firstCodePoint(QStringView s) {
    if (s.isEmpty())
        return 0;
    // Only a complete pair is joined; a lone surrogate is returned as its own value.
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

QString fold(const QString& s) {
    // ASCII is unchanged by compatibility decomposition and has no marks, and
    // its case folding is its lower case.
    const bool ascii = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return s.toLower();
    // KD splits é into e and U+0301 and turns full-width Ａ into A, so dropping the nonspacing
    // marks leaves base letters. The final NFC joins what is still split, such as Hangul
    // syllables.
    const QString decomposed = s.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool nfcEqual(const QString& a, const QString& b) {
    // Identical strings skip the two normalisations; otherwise é as one character equals e plus
    // U+0301.
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString trimmedSpaces(const QString& s) {
    const auto isSpace = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isSpace(s.at(begin)))
        ++begin;
    // Stops at `begin`, so a text of nothing but spaces ends as an empty range.
    while (end > begin && isSpace(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool containsIgnoringCase(const QString& text, const QString& part) {
    // QString::contains would find an empty part in every text.
    if (part.isEmpty())
        return false;
    const QLocale locale;
    // Qt's case-insensitive search knows no locale rules, such as the Turkish pairs of dotted and
    // dotless i, so both texts are lowered by the locale first.
    return locale.toLower(text).contains(locale.toLower(part), Qt::CaseInsensitive);
}

} // namespace velmora::Text
