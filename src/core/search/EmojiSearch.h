#pragma once

#include <QString>

#include <vector>

namespace velmora::EmojiSearch {

/// One emoji result.
struct Hit {
    /// The emoji: its scalar, followed by the emoji variation selector
    /// U+FE0F where the scalar shows as text by default (the red heart).
    QString emoji;
    /// Its name, lower-cased: the scalar's Unicode name ("rocket"), or the
    /// common name where the Unicode name describes an old black-and-white
    /// glyph ("red heart" for HEAVY BLACK HEART).
    QString name;

    bool operator==(const Hit&) const = default;
};

/// Every scalar with the Emoji property and a name in U+1F300...U+1FAFF,
/// U+2600...U+27BF, U+2300...U+23FF and U+2B00...U+2BFF, in that order of
/// ranges and ascending within each: those shown as emoji by default, and
/// those shown as text by default (the red heart, the gear, the pencil) with
/// U+FE0F, which asks for the emoji form. Built once from the platform's
/// Unicode data on first use, then read-only.
const std::vector<Hit>& all();

/// Entries whose name has, for every word of the query, a word starting with
/// it (":" and spaces around the query are ignored, case too). Entries with a
/// whole-word match come first, then shorter names; otherwise the order of
/// all(). An empty query lists the first `limit` entries. At most `limit` hits.
std::vector<Hit> search(const QString& query, int limit);

} // namespace velmora::EmojiSearch
