/*
 * Scores how well a typed query fits a name and ranks lists of names by that score. Query and Name
 * fold their text and turn it into Characters, one 32-bit key per grapheme, with a 64-bit mask for
 * quick rejection; Name also records its words and initials. score() then tries the kinds of match
 * in turn, from equality down to a single typing error, and returns at the first that fits.
 * NameList keeps its names prepared, so rank() prepares only the query before scoring them all.
 */
#include "core/search/FuzzySearch.h"

#include "core/base/Text.h"

#include <QHashFunctions>

#include <bit>
#include <cstdlib>

namespace velmora::FuzzySearch {

using detail::Characters;

namespace {

constexpr char32_t kLastClusterKey = 0xFFFFFFFF;

/// Appends character `i` of `from` to `to`, keeping `to.clusters` aligned
/// with its keys once it holds any cluster.
void appendCharacter(Characters& to, const Characters& from, int i) {
    const char32_t key = from.keys[size_t(i)];
    if (key >= Characters::kFirstClusterKey || !to.clusters.empty()) {
        // Until the first cluster arrives, `clusters` stays empty. This fills in empty strings for
        // the characters before it, and must run before the new key is added or the two lists
        // would be off by one.
        to.clusters.resize(to.keys.size());
        to.clusters.push_back(key >= Characters::kFirstClusterKey ? from.clusters[size_t(i)]
                                                                  : QString());
    }
    to.keys.push_back(key);
}

/// Whether `query` occurs in `text` at character `start` (which leaves room for it).
bool matchesAt(const Characters& query, const Characters& text, int start) {
    const int length = query.size();
    for (int i = 0; i < length; ++i) {
        if (!query.same(i, text, start + i))
            return false;
    }
    return true;
}

std::optional<int> gaps(const Characters& query, const Characters& name) {
    const int length = name.size();
    int position = 0;
    int last = -1;
    int skipped = 0;
    for (int i = 0; i < query.size(); ++i) {
        // Takes each query character at its first place after the previous match. "oba" in "foo
        // bar" matches at 1, 4 and 5, which skips 2 characters; those before the first match are
        // not counted.
        while (position < length && !query.same(i, name, position))
            ++position;
        if (position == length)
            return std::nullopt;
        if (last >= 0)
            skipped += position - last - 1;
        last = position;
        ++position;
    }
    return skipped;
}

/// Edit distance of at most one between a[aBegin, aBegin + aLength) and
/// b[bBegin, bBegin + bLength), walking both once (an adjacent swap is one edit).
bool withinOneEdit(const Characters& a, int aBegin, int aLength, const Characters& b, int bBegin,
                   int bLength) {
    // A length difference of two or more already needs two edits.
    if (std::abs(aLength - bLength) > 1)
        return false;
    int i = 0;
    int j = 0;
    bool edited = false;
    for (;;) {
        while (i < aLength && j < bLength && a.same(aBegin + i, b, bBegin + j)) {
            ++i;
            ++j;
        }
        if (i == aLength || j == bLength)
            break;
        if (edited)
            return false;
        edited = true;
        // At the first mismatch the lengths tell which edit is possible: the longer side holds an
        // extra character, which is skipped. With equal lengths it is a swap if the next two match
        // crosswise, otherwise a replacement.
        if (aLength > bLength) {
            ++i;
        } else if (bLength > aLength) {
            ++j;
        } else if (i + 1 < aLength && j + 1 < bLength && a.same(aBegin + i, b, bBegin + j + 1) &&
                   a.same(aBegin + i + 1, b, bBegin + j)) {
            i += 2;
            j += 2;
        } else {
            ++i;
            ++j;
        }
    }
    // What is left on either side counts as edits too. "abc" and "abcd" end the loop with no edit
    // and one character left, which is allowed; after an edit nothing may be left.
    return (aLength - i) + (bLength - j) + (edited ? 1 : 0) <= 1;
}

bool isWordSeparator(char32_t key) {
    return key == U' ' || key == U'-' || key == U'.' || key == U'_';
}

} // namespace

namespace detail {

Characters::Characters(const QString& text) {
    keys.reserve(size_t(text.size()));
    Text::forEachGrapheme(text, [this](QStringView cluster) {
        char32_t key;
        // A single code point is its own key: one UTF-16 unit, or a surrogate pair joined.
        if (cluster.size() == 1) {
            key = cluster[0].unicode();
        } else if (cluster.size() == 2 && cluster[0].isHighSurrogate() &&
                   cluster[1].isLowSurrogate()) {
            key = QChar::surrogateToUcs4(cluster[0], cluster[1]);
        } else {
            // Several code points: a key above the code-point range, with the
            // text kept to tell apart clusters whose hashes meet.
            const quint64 span = quint64(kLastClusterKey) - kFirstClusterKey + 1;
            // The remainder keeps the key between kFirstClusterKey and kLastClusterKey. The fixed
            // seed gives a cluster the same key in the query and in a name, without which they
            // could not match.
            key = char32_t(kFirstClusterKey + quint64(qHash(cluster, 0)) % span);
            clusters.resize(keys.size());
            clusters.push_back(cluster.toString());
            keys.push_back(key);
            return;
        }
        // Once any cluster is stored, single code points need an empty slot to keep `clusters`
        // aligned with `keys`.
        if (!clusters.empty())
            clusters.emplace_back();
        keys.push_back(key);
    });
}

std::uint64_t Characters::mask() const {
    std::uint64_t bits = 0;
    // Different characters can share a bit: "a" (97) and "!" (33) both set bit 33. A missing bit
    // therefore proves that a character is absent, but a set bit does not prove it present.
    for (const char32_t key : keys)
        bits |= std::uint64_t(1) << (key & 63);
    return bits;
}

void sortHits(std::vector<std::pair<int, qsizetype>>& hits) {
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
}

} // namespace detail

Query::Query(const QString& query)
    : chars_(Text::trimmedSpaces(Text::fold(query))), mask_(chars_.mask()) {}

Name::Name(const QString& name) : text_(Text::trimmedSpaces(Text::fold(name))) {
    const int length = text_.size();
    int begin = -1;
    for (int i = 0; i < length; ++i) {
        // Words are half-open ranges: "foo-bar" gives [0, 3) and [4, 7). Separators in a row close
        // no further word, so there are no empty ones.
        if (isWordSeparator(text_.keys[size_t(i)])) {
            if (begin >= 0)
                words_.emplace_back(begin, i);
            begin = -1;
        } else if (begin < 0) {
            begin = i;
        }
    }
    if (begin >= 0)
        words_.emplace_back(begin, length);

    for (const auto& word : words_)
        appendCharacter(initials_, text_, word.first);
    // Marks where the word initials end and the camel-case ones begin. These come from the
    // unfolded name, as folding loses case. "FuzzySearch" is one word, giving "f", then "fs";
    // camelStart_ is 1 and the query "fs" matches from there.
    camelStart_ = initials_.size();
    const Characters camel(camelInitials(name));
    for (int i = 0; i < camel.size(); ++i)
        appendCharacter(initials_, camel, i);
    mask_ = text_.mask();
}

std::optional<int> score(const Query& query, const Name& name) {
    const Characters& q = query.chars_;
    const Characters& n = name.text_;
    const int lq = q.size();
    const int ln = n.size();
    // Comes before the test for an empty name, so an empty query fits every name with score 0.
    if (lq == 0)
        return 0;
    if (ln == 0)
        return std::nullopt;

    // Equality, prefixes and substrings are subsequences: when some character
    // of the query is missing from the name, only the initials and a typing
    // error are left to try.
    const bool maybeSubsequence = lq <= ln && (query.mask_ & ~name.mask_) == 0;
    if (maybeSubsequence) {
        if (matchesAt(q, n, 0))
            return lq == ln ? 1000 : 900 - std::min(ln - lq, 99);
        for (size_t w = 1; w < name.words_.size(); ++w) {
            const auto [begin, end] = name.words_[w];
            // The length test keeps the match inside the word and within the text. A query that
            // spans words, such as "bar baz" in "foo bar baz", falls through to the substring step
            // and scores 589.
            if (end - begin >= lq && matchesAt(q, n, begin))
                return 800 - std::min(ln, 99);
        }
    }
    if (lq >= 2) {
        const Characters& initials = name.initials_;
        if (initials.size() >= lq && matchesAt(q, initials, 0))
            return 700;
        if (initials.size() - name.camelStart_ >= lq && matchesAt(q, initials, name.camelStart_))
            return 700;
    }
    if (maybeSubsequence) {
        // Position 0 was already tried as a prefix.
        for (int start = 1; start + lq <= ln; ++start) {
            if (matchesAt(q, n, start))
                return 600 - std::min(ln, 99);
        }
        if (const auto skipped = gaps(q, n))
            return 400 - std::min(10 * *skipped, 300);
    }
    // Queries of fewer than four characters get no allowance for typing errors.
    if (lq < 4)
        return std::nullopt;
    // One edit brings at most one character into the query that the name
    // lacks: two characters missing from the name rule every candidate out.
    if (std::popcount(query.mask_ & ~name.mask_) > 1)
        return std::nullopt;
    // Compares the query with the first lq + 1 and then the first lq characters of the range, or
    // fewer if it ends sooner. "saerch" against "search index" fails with seven characters and
    // passes with six, as a swap. A surplus character in the query passes only where the range is
    // just lq - 1 long.
    const auto oneEditFromStartOf = [&](int begin, int end) {
        const int length = end - begin;
        return withinOneEdit(q, 0, lq, n, begin, std::min(length, lq + 1)) ||
               withinOneEdit(q, 0, lq, n, begin, std::min(length, lq));
    };
    if (oneEditFromStartOf(0, ln))
        return 300;
    for (const auto& [begin, end] : name.words_) {
        if (oneEditFromStartOf(begin, end))
            return 300;
    }
    return std::nullopt;
}

std::optional<int> score(const QString& query, const QString& name) {
    return score(Query(query), Name(name));
}

QString camelInitials(const QString& name) {
    QString taken;
    // Starting with a space makes a leading letter count as the start of a word.
    char32_t previous = U' ';
    Text::forEachGrapheme(name, [&](QStringView character) {
        const char32_t c = Text::firstCodePoint(character);
        if (QChar::isLetter(c)) {
            // Only a change from a non-capital to a capital counts, so a run of capitals gives one
            // initial: "myFileV2" yields "mfv" and "HTTPServer" yields "h".
            const bool caseChange = QChar::isUpper(c) && !QChar::isUpper(previous);
            const bool wordStart = !QChar::isLetter(previous) && !QChar::isNumber(previous);
            if (caseChange || wordStart)
                taken += character;
        }
        // Updated for non-letters too, since the next letter is judged by the character just
        // before it.
        previous = c;
    });
    return Text::trimmedSpaces(Text::fold(taken));
}

std::optional<int> subsequenceGaps(const QString& query, const QString& name) {
    // Nothing is folded here, unlike in score(), so case counts.
    return gaps(Characters(query), Characters(name));
}

bool editDistanceAtMostOne(const QString& a, const QString& b) {
    const Characters left(a);
    const Characters right(b);
    return withinOneEdit(left, 0, left.size(), right, 0, right.size());
}

NameList::NameList(const QStringList& names) {
    names_.reserve(size_t(names.size()));
    for (const QString& name : names)
        names_.emplace_back(name);
}

void NameList::append(const QString& name) {
    names_.emplace_back(name);
}

std::vector<qsizetype> NameList::rank(const QString& query) const {
    std::vector<qsizetype> positions;
    const QString trimmed = Text::trimmedSpaces(query);
    // An empty query keeps every name, in list order.
    if (trimmed.isEmpty()) {
        positions.resize(names_.size());
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = qsizetype(i);
        return positions;
    }
    const Query prepared(trimmed);
    // One sortable key per hit: the score's distance from 1000 above the
    // position, so that ascending order is best first, then list order.
    std::vector<std::uint64_t> hits;
    hits.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) {
        if (const auto s = score(prepared, names_[i]))
            hits.push_back((std::uint64_t(1000 - *s) << 40) | std::uint64_t(i));
    }
    std::sort(hits.begin(), hits.end());
    positions.reserve(hits.size());
    for (const std::uint64_t hit : hits)
        positions.push_back(qsizetype(hit & ((std::uint64_t(1) << 40) - 1)));
    return positions;
}

} // namespace velmora::FuzzySearch
