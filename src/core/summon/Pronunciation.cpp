#include "core/summon/Pronunciation.h"

#include <QStringList>

#include <array>
#include <vector>

namespace velmora::Pronunciation {
namespace {

struct Rule {
    const char* letters;
    const char* phones;
};

// Longest spellings first within each starting letter does not matter: the
// matcher tries every rule and takes the longest that fits.
constexpr std::array kRules{
    Rule{"tion", "SH AH N"}, Rule{"sion", "ZH AH N"}, Rule{"ough", "AO"}, Rule{"augh", "AO"},
    Rule{"eigh", "EY"},      Rule{"igh", "AY"},       Rule{"tch", "CH"},  Rule{"dge", "JH"},
    Rule{"ch", "CH"},        Rule{"sh", "SH"},        Rule{"th", "TH"},   Rule{"ph", "F"},
    Rule{"wh", "W"},         Rule{"ck", "K"},         Rule{"ng", "NG"},   Rule{"qu", "K W"},
    Rule{"ee", "IY"},        Rule{"ea", "IY"},        Rule{"oo", "UW"},   Rule{"ou", "AW"},
    Rule{"ow", "OW"},        Rule{"oa", "OW"},        Rule{"ai", "EY"},   Rule{"ay", "EY"},
    Rule{"ei", "EY"},        Rule{"ey", "IY"},        Rule{"ie", "IY"},   Rule{"oi", "OY"},
    Rule{"oy", "OY"},        Rule{"au", "AO"},        Rule{"aw", "AO"},   Rule{"ew", "UW"},
    Rule{"ue", "UW"},        Rule{"ar", "AA R"},      Rule{"er", "ER"},   Rule{"ir", "ER"},
    Rule{"ur", "ER"},        Rule{"or", "AO R"},      Rule{"a", "AE"},    Rule{"b", "B"},
    Rule{"c", "K"},          Rule{"d", "D"},          Rule{"e", "EH"},    Rule{"f", "F"},
    Rule{"g", "G"},          Rule{"h", "HH"},         Rule{"i", "IH"},    Rule{"j", "JH"},
    Rule{"k", "K"},          Rule{"l", "L"},          Rule{"m", "M"},     Rule{"n", "N"},
    Rule{"o", "AA"},         Rule{"p", "P"},          Rule{"q", "K"},     Rule{"r", "R"},
    Rule{"s", "S"},          Rule{"t", "T"},          Rule{"u", "AH"},    Rule{"v", "V"},
    Rule{"w", "W"},          Rule{"x", "K S"},        Rule{"y", "IH"},    Rule{"z", "Z"},
};

bool isVowel(QChar c) {
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u' || c == u'y';
}

/// Splits `word` into dictionary words of at least three letters, as few as
/// possible; none when it cannot be split.
std::optional<QString> compound(const QString& word, const Lookup& lookup) {
    constexpr qsizetype kMinPiece = 3;
    const qsizetype n = word.size();
    if (n < 2 * kMinPiece)
        return std::nullopt;
    // best[i]: the fewest pieces covering word[0, i) and the pronunciation.
    std::vector<std::optional<std::pair<int, QString>>> best(size_t(n) + 1);
    best[0] = std::make_pair(0, QString());
    for (qsizetype end = kMinPiece; end <= n; ++end) {
        for (qsizetype start = 0; start + kMinPiece <= end; ++start) {
            const auto& before = best[size_t(start)];
            if (!before)
                continue;
            // The whole word is not a compound of itself.
            if (start == 0 && end == n)
                continue;
            const std::optional<QString> phones = lookup(word.mid(start, end - start));
            if (!phones)
                continue;
            const int pieces = before->first + 1;
            auto& here = best[size_t(end)];
            if (!here || pieces < here->first)
                here = std::make_pair(
                    pieces, before->second.isEmpty() ? *phones : before->second + u' ' + *phones);
        }
    }
    if (!best[size_t(n)])
        return std::nullopt;
    return best[size_t(n)]->second;
}

} // namespace

QString fromSpelling(const QString& input) {
    QString word;
    for (const QChar c : input)
        if (c >= u'a' && c <= u'z')
            word.append(c);
    QStringList phones;
    const qsizetype n = word.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = word.at(i);
        const QChar next = i + 1 < n ? word.at(i + 1) : QChar();
        // A final "e" after a consonant is silent; a final "a" is a schwa.
        if (i == n - 1 && n > 2 && c == u'e' && !isVowel(word.at(i - 1))) {
            ++i;
            continue;
        }
        if (i == n - 1 && n > 1 && c == u'a') {
            phones << QStringLiteral("AH");
            ++i;
            continue;
        }
        // Soft c and g before e, i and y; y opening a word is a consonant
        // and closing one a vowel.
        if ((c == u'c' || c == u'g') && (next == u'e' || next == u'i' || next == u'y')) {
            phones << (c == u'c' ? QStringLiteral("S") : QStringLiteral("JH"));
            ++i;
            continue;
        }
        if (c == u'y' && i == 0) {
            phones << QStringLiteral("Y");
            ++i;
            continue;
        }
        if (c == u'y' && i == n - 1) {
            phones << QStringLiteral("IY");
            ++i;
            continue;
        }
        // A doubled consonant is said once.
        if (!isVowel(c) && c == next) {
            ++i;
            continue;
        }
        const Rule* match = nullptr;
        qsizetype length = 0;
        for (const Rule& rule : kRules) {
            const QLatin1StringView letters(rule.letters);
            if (letters.size() > length && QStringView(word).mid(i).startsWith(letters)) {
                match = &rule;
                length = letters.size();
            }
        }
        if (!match) {
            ++i;
            continue;
        }
        phones << QString::fromLatin1(match->phones);
        i += length;
    }
    return phones.join(u' ');
}

QString guess(const QString& word, const Lookup& lookup) {
    if (word.isEmpty())
        return {};
    if (const std::optional<QString> known = lookup(word))
        return *known;
    if (const std::optional<QString> parts = compound(word, lookup))
        return *parts;
    return fromSpelling(word);
}

} // namespace velmora::Pronunciation
