/*
 * Finds emoji by the words of their names. entries() builds one table from ICU's character data,
 * holding for each emoji the text to show, its name and that name split into words. all() copies
 * the shown part of that table into a second list in the same order, while search() scans the
 * table from start to end and returns copies of the best entries. Both tables are filled on first
 * use and are constant afterwards, so later calls from several threads read them without a lock.
 */
#include "core/search/EmojiSearch.h"

#include <unicode/uchar.h>

#include <QStringList>

#include <algorithm>
#include <map>

namespace velmora::EmojiSearch {
namespace {

struct Entry {
    Hit hit;
    QStringList words; // the name split at spaces
};

/// Common names of emoji whose Unicode names describe the black-and-white
/// glyph of the old symbol fonts rather than the emoji shown ("heavy black
/// heart" is the red heart): the name searched and shown.
const std::map<UChar32, const char*>& commonNames() {
    // Names here must be lower case and Latin-1: entries() takes them as they are, without the
    // lower-casing it gives to Unicode names, and search() compares them with a lower-cased query.
    static const std::map<UChar32, const char*> names{
        {0x1F575, "detective"},        {0x1F590, "hand with fingers splayed"},
        {0x1F5E3, "speaking head"},    {0x2600, "sun"},
        {0x260E, "telephone"},         {0x261D, "index pointing up"},
        {0x2639, "frowning face"},     {0x263A, "smiling face"},
        {0x265F, "chess pawn"},        {0x2660, "spade suit"},
        {0x2663, "club suit"},         {0x2665, "heart suit"},
        {0x2666, "diamond suit"},      {0x267B, "recycling symbol"},
        {0x2702, "scissors"},          {0x2714, "check mark"},
        {0x2716, "multiply"},          {0x2734, "eight pointed star"},
        {0x2763, "heart exclamation"}, {0x2764, "red heart"},
        {0x27A1, "right arrow"},       {0x2B05, "left arrow"},
        {0x2B06, "up arrow"},          {0x2B07, "down arrow"},
    };
    return names;
}

const std::vector<Entry>& entries() {
    // A function-local static is built once even when first used from two
    // threads at the same time.
    static const std::vector<Entry> built = [] {
        // The order of these ranges is the order of the table, and so decides what an empty query
        // lists and how ties in search() fall. The ranges do not overlap, so no emoji is listed
        // twice.
        constexpr std::pair<UChar32, UChar32> ranges[] = {
            {0x1F300, 0x1FAFF}, {0x2600, 0x27BF}, {0x2300, 0x23FF}, {0x2B00, 0x2BFF}};
        std::vector<Entry> list;
        for (const auto& [first, last] : ranges) {
            for (UChar32 c = first; c <= last; ++c) {
                if (!u_hasBinaryProperty(c, UCHAR_EMOJI))
                    continue;
                char name[256];
                // Must start as U_ZERO_ERROR, because ICU functions return at once when handed a
                // failure. A name too long for the buffer comes back as a failure and a scalar
                // without a name as length 0; both are left out.
                UErrorCode status = U_ZERO_ERROR;
                const int32_t length =
                    u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
                if (U_FAILURE(status) || length <= 0)
                    continue;
                const char32_t scalar = static_cast<char32_t>(c);
                Entry entry;
                entry.hit.emoji = QString::fromUcs4(&scalar, 1);
                // A scalar shown as text by default asks for its emoji form.
                if (!u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION))
                    entry.hit.emoji += QChar(0xFE0F);
                // U+2764 is found here and becomes "red heart", so a search for "black" does not
                // find it although its Unicode name holds that word.
                const auto common = commonNames().find(c);
                entry.hit.name = common != commonNames().end()
                                     ? QString::fromLatin1(common->second)
                                     : QString::fromLatin1(name, length).toLower();
                // Only spaces separate words, so a hyphenated part such as "t-rex" stays one word
                // and is found by "t-r" but not by "rex".
                entry.words = entry.hit.name.split(u' ', Qt::SkipEmptyParts);
                list.push_back(std::move(entry));
            }
        }
        return list;
    }();
    return built;
}

} // namespace

const std::vector<Hit>& all() {
    static const std::vector<Hit> hits = [] {
        std::vector<Hit> list;
        list.reserve(entries().size());
        for (const Entry& e : entries())
            list.push_back(e.hit);
        return list;
    }();
    return hits;
}

std::vector<Hit> search(const QString& query, int limit) {
    std::vector<Hit> result;
    if (limit <= 0)
        return result;

    QString text = query.toLower();
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Turns ":rocket:" into "rocket"; a colon inside the text stays. The test of begin against end
    // keeps at() in range when the query holds nothing but colons and spaces.
    while (begin < end && (text.at(begin) == u':' || text.at(begin) == u' '))
        ++begin;
    while (end > begin && (text.at(end - 1) == u':' || text.at(end - 1) == u' '))
        --end;
    const QStringList words = text.mid(begin, end - begin).split(u' ', Qt::SkipEmptyParts);

    const std::vector<Entry>& list = entries();
    if (words.isEmpty()) {
        // The limit is above zero here because of the early return, so the cast to an unsigned
        // type cannot wrap to a huge count.
        const auto count = std::min<std::size_t>(list.size(), static_cast<std::size_t>(limit));
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(list[i].hit);
        return result;
    }

    struct Match {
        // Points into the static table, which is not changed once built, so sorting moves small
        // records and not strings.
        const Entry* entry;
        bool whole;
    };
    std::vector<Match> kept;
    for (const Entry& entry : list) {
        bool every = true;
        bool whole = false;
        // Each query word needs some name word that starts with it, in any order. For "he red" the
        // name "red heart" is kept: "he" begins "heart", and "red" equals a word, which sets
        // whole.
        for (const QString& word : words) {
            bool prefix = false;
            for (const QString& nameWord : entry.words) {
                if (nameWord.startsWith(word)) {
                    prefix = true;
                    // The name word already starts with the query word, so equal lengths mean
                    // equal words. The loop goes on after a mere prefix, since a later name word
                    // may still be the whole match.
                    if (nameWord.size() == word.size())
                        whole = true;
                }
            }
            if (!prefix) {
                every = false;
                break;
            }
        }
        if (every)
            kept.push_back({&entry, whole});
    }
    // The sort has to be stable to leave equal matches in table order. For "heart", "red heart" (9
    // characters) comes before "blue heart" (10), both being whole-word matches.
    std::stable_sort(kept.begin(), kept.end(), [](const Match& a, const Match& b) {
        if (a.whole != b.whole)
            return a.whole;
        return a.entry->hit.name.size() < b.entry->hit.name.size();
    });
    const auto count = std::min<std::size_t>(kept.size(), static_cast<std::size_t>(limit));
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(kept[i].entry->hit);
    return result;
}

} // namespace velmora::EmojiSearch
