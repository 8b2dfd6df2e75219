/*
 * Answers the desktop's searches from the search index and opens what the user picks. match() does
 * the searching on folded copies of the records, which refresh() renews when the index has
 * changed; resultIds() and subsearch() pass on only the ids of its hits. Such an id is all that
 * the desktop hands back later: metas() looks it up among the current copies, and activate() takes
 * it apart again without them.
 */
#include "intents/DesktopSearch.h"

#include "app/Navigation.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "intents/SmartIntents.h"
#include "platform/Platform.h"
#include "platform/SearchIndex.h"

#include <algorithm>

namespace velmora {
namespace {

// resultId() puts one of these before the item's UUID and parseId() reads it back, so the kind of
// thing travels inside the id. Both directions have to use the same prefixes.
const QString kWorkspacePrefix = QStringLiteral("workspace:");
const QString kFolderPrefix = QStringLiteral("folder:");

// Terms are folded as the names and keywords are, or they would not compare equal. Blank terms are
// dropped, because an empty text is contained in every name.
QStringList foldedTerms(const QStringList& terms) {
    QStringList folded;
    for (const QString& term : terms) {
        const QString t = Text::fold(Text::trimmedSpaces(term));
        if (!t.isEmpty())
            folded.append(t);
    }
    return folded;
}

} // namespace

DesktopSearch::DesktopSearch() : DesktopSearch(Platform::get<SearchIndex>()) {}

// Keeps only a pointer, so the index has to outlive this object.
DesktopSearch::DesktopSearch(const SearchIndex& index) : index_(&index) {}

QString DesktopSearch::resultId(const SearchableItem& item) {
    return (item.type == SearchableItem::Type::workspace ? kWorkspacePrefix : kFolderPrefix) +
           uuidText(item.id);
}

// A known prefix followed by something that is no UUID gives none, as does an unknown prefix.
std::optional<std::pair<SearchableItem::Type, QUuid>> DesktopSearch::parseId(const QString& id) {
    for (const auto& [prefix, type] : {std::pair{kWorkspacePrefix, SearchableItem::Type::workspace},
                                       std::pair{kFolderPrefix, SearchableItem::Type::folder}})
        if (id.startsWith(prefix))
            if (const auto uuid = parseUuid(id.mid(prefix.size())))
                return std::pair{type, *uuid};
    return std::nullopt;
}

QString DesktopSearch::iconName(SearchableItem::Type type) {
    // Names every icon theme of the freedesktop naming scheme has.
    return type == SearchableItem::Type::workspace ? QStringLiteral("user-desktop")
                                                   : QStringLiteral("folder");
}

void DesktopSearch::refresh() {
    // The desktop asks on every keystroke: the folded forms are made once per
    // change of the index.
    if (preparedFor_ == index_ && generation_ == index_->generation())
        return;
    prepared_.clear();
    for (const SearchableItem& item : index_->records()) {
        Prepared p{item, resultId(item), Text::fold(item.displayName), {}};
        for (const QString& keyword : item.keywords)
            p.keywords.append(Text::fold(keyword));
        prepared_.append(std::move(p));
    }
    // Noted once the copies are complete. The index has to change its generation() with its
    // records, or searches go on using the old copies.
    preparedFor_ = index_;
    generation_ = index_->generation();
}

// Every term must occur somewhere in the name or begin a keyword; without usable terms there are
// no hits. For the folded name "web design" with the keyword "figma", "web design" scores 1.0,
// "web" 0.9, "design" 0.8 and "web fig" 0.5.
QList<DesktopSearch::Hit> DesktopSearch::match(const QStringList& terms) {
    refresh();
    const QStringList folded = foldedTerms(terms);
    QList<Hit> hits;
    if (folded.isEmpty())
        return hits;
    const QString whole = folded.join(QLatin1Char(' '));
    for (const Prepared& p : prepared_) {
        bool all = true;
        bool allInName = true;
        for (const QString& term : folded) {
            if (p.name.contains(term))
                continue;
            allInName = false;
            if (std::none_of(p.keywords.begin(), p.keywords.end(),
                             [&term](const QString& k) { return k.startsWith(term); })) {
                all = false;
                break;
            }
        }
        if (!all)
            continue;
        // Stands when at least one term was found only among the keywords.
        double relevance = 0.5;
        if (p.name == whole)
            relevance = 1.0;
        else if (allInName && p.name.startsWith(folded.first()))
            relevance = 0.9;
        else if (allInName)
            relevance = 0.8;
        hits.append({p.item, p.id, relevance});
    }
    // Stable, so hits of equal relevance keep the order of the index.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.relevance > b.relevance; });
    return hits;
}

QStringList DesktopSearch::resultIds(const QStringList& terms) {
    QStringList ids;
    for (const Hit& hit : match(terms))
        ids.append(hit.id);
    return ids;
}

// Searches the whole index again and keeps what `previous` holds; the order follows the new
// relevance, not that of `previous`.
QStringList DesktopSearch::subsearch(const QStringList& previous, const QStringList& terms) {
    QStringList ids;
    for (const Hit& hit : match(terms))
        if (previous.contains(hit.id))
            ids.append(hit.id);
    return ids;
}

// Follows the order of `ids` and skips those no longer in the index, so the answer can be shorter
// than the question.
QList<QVariantMap> DesktopSearch::metas(const QStringList& ids) {
    refresh();
    QList<QVariantMap> metas;
    for (const QString& id : ids) {
        const auto it = std::find_if(prepared_.cbegin(), prepared_.cend(),
                                     [&id](const Prepared& p) { return p.id == id; });
        if (it == prepared_.cend())
            continue;
        metas.append({{QStringLiteral("id"), id},
                      {QStringLiteral("name"), it->item.title},
                      {QStringLiteral("description"), it->item.subtitle},
                      {QStringLiteral("gicon"), iconName(it->item.type)}});
    }
    return metas;
}

// True means that the id was well formed, not that the thing still exists: nothing is looked up
// here.
bool DesktopSearch::activate(const QString& id) {
    const auto parsed = parseId(id);
    if (!parsed)
        return false;
    // The intents find the thing again in the live model by its id alone.
    if (parsed->first == SearchableItem::Type::workspace)
        RunWorkspaceIntent{WorkspaceEntity{parsed->second, {}, {}}}.perform();
    else
        OpenFolderIntent{FolderEntity{parsed->second, {}, 0}}.perform();
    return true;
}

// Passes on the terms as they came, neither folded nor trimmed, joined by spaces.
void DesktopSearch::launchSearch(const QStringList& terms) {
    Navigation::shared().searchLauncher(terms.join(QLatin1Char(' ')));
}

} // namespace velmora
