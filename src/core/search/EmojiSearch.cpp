#include "core/search/EmojiSearch.h"

#include <unicode/uchar.h>

#include <QStringList>

#include <algorithm>

namespace velmora::EmojiSearch {
namespace {

struct Entry {
    Hit hit;
    QStringList words; // the name split at spaces
};

const std::vector<Entry>& entries() {
    // A function-local static is built once even when first used from two
    // threads at the same time.
    static const std::vector<Entry> built = [] {
        constexpr std::pair<UChar32, UChar32> ranges[] = {
            {0x1F300, 0x1FAFF}, {0x2600, 0x27BF}, {0x2300, 0x23FF}, {0x2B00, 0x2BFF}};
        std::vector<Entry> list;
        for (const auto& [first, last] : ranges) {
            for (UChar32 c = first; c <= last; ++c) {
                if (!u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION))
                    continue;
                char name[256];
                UErrorCode status = U_ZERO_ERROR;
                const int32_t length =
                    u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
                if (U_FAILURE(status) || length <= 0)
                    continue;
                const char32_t scalar = static_cast<char32_t>(c);
                Entry entry;
                entry.hit.emoji = QString::fromUcs4(&scalar, 1);
                entry.hit.name = QString::fromLatin1(name, length).toLower();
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
    while (begin < end && (text.at(begin) == u':' || text.at(begin) == u' '))
        ++begin;
    while (end > begin && (text.at(end - 1) == u':' || text.at(end - 1) == u' '))
        --end;
    const QStringList words = text.mid(begin, end - begin).split(u' ', Qt::SkipEmptyParts);

    const std::vector<Entry>& list = entries();
    if (words.isEmpty()) {
        const auto count = std::min<std::size_t>(list.size(), static_cast<std::size_t>(limit));
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(list[i].hit);
        return result;
    }

    struct Match {
        const Entry* entry;
        bool whole;
    };
    std::vector<Match> kept;
    for (const Entry& entry : list) {
        bool every = true;
        bool whole = false;
        for (const QString& word : words) {
            bool prefix = false;
            for (const QString& nameWord : entry.words) {
                if (nameWord.startsWith(word)) {
                    prefix = true;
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
