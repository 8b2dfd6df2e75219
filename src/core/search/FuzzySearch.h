#pragma once

#include "core/base/Text.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// The one matcher of app names: how well a typed query names an app, and
/// the order of a list of items by that.
///
/// Scores run from 0 to 1000, higher is better; no match is no score.
///   1000      the query is the name
///   801...899 a prefix of the name (900 less the extra characters, at most 99)
///   701...799 a prefix of a later word (800 less the name's length, at most 99)
///   700       a prefix of the initials (two characters or more)
///   501...599 a substring (600 less the name's length, at most 99)
///   100...400 the letters in order (400 less 10 per skipped character)
///   300       one typing error (four characters or more)
/// Query and name are compared folded (case, diacritics, width) and trimmed of
/// spaces and tabs; lengths count user-perceived characters.
namespace velmora::FuzzySearch {

/// A score at or above this means the query named the app as a whole, a
/// prefix, a word prefix, initials or a substring.
constexpr int kConfidentScore = 500;

/// How well `query` names `name`; nothing when it does not.
std::optional<int> score(const QString& query, const QString& name);

/// The initials of a name by word starts and case changes, folded
/// ("Visual Studio Code" gives "vsc", "iTerm" gives "it").
QString camelInitials(const QString& name);

/// The number of characters of `name` skipped between the matched characters
/// when `query` is a subsequence of it (greedy, leftmost); nothing otherwise.
/// Compares the strings as given.
std::optional<int> subsequenceGaps(const QString& query, const QString& name);

/// Whether one insertion, deletion, substitution or swap of two neighbouring
/// characters (or none) turns `a` into `b`. Compares the strings as given.
bool editDistanceAtMostOne(const QString& a, const QString& b);

namespace detail {

/// Text as a row of user-perceived characters, each one key: its code point
/// when it is one code point, otherwise a hash above the code-point range
/// with the character's own text kept beside it to settle equality.
struct Characters {
    static constexpr char32_t kFirstClusterKey = 0x110000;

    std::u32string keys;
    std::vector<QString> clusters; ///< empty unless some key is a cluster key

    explicit Characters(const QString& text = {});
    int size() const { return int(keys.size()); }
    bool same(int i, const Characters& other, int j) const {
        const char32_t key = keys[size_t(i)];
        return key == other.keys[size_t(j)] &&
               (key < kFirstClusterKey || clusters[size_t(i)] == other.clusters[size_t(j)]);
    }
    /// One bit per key (modulo 64): a query whose bits are not all in a
    /// name's cannot be a subsequence of it.
    std::uint64_t mask() const;
};

} // namespace detail

class Name;

/// A query folded and trimmed once, to be scored against many names.
class Query {
public:
    explicit Query(const QString& query);
    bool isEmpty() const { return chars_.keys.empty(); }

private:
    friend std::optional<int> score(const Query& query, const Name& name);
    detail::Characters chars_;
    std::uint64_t mask_ = 0;
};

/// A name folded, split into words and reduced to its initials once, so that
/// scoring it against each keystroke's query does no Unicode work.
class Name {
public:
    explicit Name(const QString& name);

private:
    friend std::optional<int> score(const Query& query, const Name& name);
    detail::Characters text_;
    detail::Characters initials_; ///< first characters of the words, then the camel initials
    int camelStart_ = 0;          ///< where the camel initials begin in `initials_`
    std::vector<std::pair<int, int>> words_; ///< [begin, end) of each word in `text_`
    std::uint64_t mask_ = 0;
};

/// The score of `score(query, name)` for a prepared query and name.
std::optional<int> score(const Query& query, const Name& name);

namespace detail {
/// Orders (score, position) hits best first, equal scores by position.
void sortHits(std::vector<std::pair<int, qsizetype>>& hits);
} // namespace detail

/// The items whose `name(item)` the query matches, best first; equal scores
/// keep their input order. A query that is blank (spaces and tabs) gives the
/// items unchanged. `name` is called once per item.
template <typename Container, typename NameOf>
Container rank(const Container& items, const QString& query, NameOf&& name) {
    const QString trimmed = Text::trimmedSpaces(query);
    if (trimmed.isEmpty())
        return items;
    const Query prepared(trimmed);
    std::vector<std::pair<int, qsizetype>> hits;
    std::vector<const typename Container::value_type*> pointers;
    for (const auto& item : items) {
        if (const auto s = score(prepared, Name(name(item)))) {
            hits.emplace_back(*s, qsizetype(pointers.size()));
            pointers.push_back(&item);
        }
    }
    detail::sortHits(hits);
    Container ranked;
    ranked.reserve(decltype(ranked.size())(hits.size()));
    for (const auto& hit : hits)
        ranked.push_back(*pointers[size_t(hit.second)]);
    return ranked;
}

/// Names prepared once (after each scan, say) and ranked on every keystroke.
/// `rank` gives what the generic `rank` gives for the same names, as
/// positions in this list.
class NameList {
public:
    NameList() = default;
    explicit NameList(const QStringList& names);

    void append(const QString& name);
    qsizetype size() const { return qsizetype(names_.size()); }

    /// Positions of the names `query` matches, best first, equal scores in
    /// list order; every position in order for a blank query.
    std::vector<qsizetype> rank(const QString& query) const;

private:
    std::vector<Name> names_;
};

} // namespace velmora::FuzzySearch
