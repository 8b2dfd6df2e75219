#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmora::Text {

/// The user's localized standard order: case ignored, runs of digits compared
/// by value. Negative, zero or positive like strcmp.
int localizedStandardCompare(const QString& a, const QString& b);
inline bool localizedStandardLess(const QString& a, const QString& b) {
    return localizedStandardCompare(a, b) < 0;
}

/// The collation key of `text` in that order: two keys compare as
/// `localizedStandardCompare` compares their texts.
QCollatorSortKey localizedStandardKey(const QString& text);

/// Stable sort of `items` by the localized standard order of `key(item)`.
template <typename T, typename Key> void sortLocalizedStandard(std::vector<T>& items, Key key) {
    // Each text is collated once into a key; comparing keys is far cheaper
    // than collating both texts afresh in every comparison of the sort.
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(localizedStandardKey(key(items[i])), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& [sortKey, index] : keyed)
        sorted.push_back(std::move(items[index]));
    items = std::move(sorted);
}
void sortLocalizedStandard(QStringList& items);

/// Plain string order by Unicode scalar value (code points, not UTF-16 units).
int compareCodePoints(const QString& a, const QString& b);
inline bool codePointLess(const QString& a, const QString& b) {
    return compareCodePoints(a, b) < 0;
}

/// Number of user-perceived characters (extended grapheme clusters).
int graphemeCount(const QString& s);

/// The first `count` graphemes of `s`.
QString prefixGraphemes(const QString& s, int count);

/// The longest prefix of `s` that ends at a grapheme boundary and whose UTF-8
/// form is at most `maxBytes` long.
QString prefixUtf8Bytes(const QString& s, int maxBytes);

/// Calls `visit(QStringView)` with each user-perceived character (extended
/// grapheme cluster) of `s`, in order. Text below U+0300 without a CR LF pair
/// is split per code unit without asking the boundary finder (each such unit
/// is a cluster of its own).
template <typename Visit> void forEachGrapheme(QStringView s, Visit&& visit) {
    bool simple = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u >= 0x300 || (u == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')) {
            simple = false;
            break;
        }
    }
    if (simple) {
        for (qsizetype i = 0; i < s.size(); ++i)
            visit(s.mid(i, 1));
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    qsizetype next;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next > start)
            visit(s.mid(start, next - start));
        start = next;
    }
}

/// The first code point of `s` (0 when empty): the character properties of a
/// grapheme (letter, number, upper case) are those of its first code point.
char32_t firstCodePoint(QStringView s);

/// Folds case, diacritics and width (full-width forms become their ASCII
/// forms), for comparisons that ignore all three. Pure ASCII text takes a
/// short path with the same result.
QString fold(const QString& s);

/// Equality after canonical composition (NFC).
bool nfcEqual(const QString& a, const QString& b);

/// `s` without the tabs and space separators (every Unicode "Zs" character)
/// at both ends. Line breaks are kept.
QString trimmedSpaces(const QString& s);

/// Case-insensitive equality (Unicode case folding).
bool equalsIgnoringCase(const QString& a, const QString& b);

/// Whether `text` contains `part`, ignoring case by the rules of the user's
/// locale. An empty `part` is contained in nothing.
bool containsIgnoringCase(const QString& text, const QString& part);

} // namespace velmora::Text
