#pragma once

#include "core/search/SearchableItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace velmora {

class SearchIndex;

/// Answers the desktop's search (GNOME Shell's search providers, KRunner)
/// from the records of the search index: which workspaces and folders match
/// the typed words, what each result shows, and what choosing one does.
/// Main thread; the index is read where it is, never a file.
class DesktopSearch {
public:
    /// A result of the typed words, best first.
    struct Hit {
        SearchableItem item;
        /// "workspace:<UUID>" or "folder:<UUID>".
        QString id;
        /// 1 for the whole name typed, less for weaker matches, down to 0.5
        /// for a match found only through the record's keywords.
        double relevance = 0;
    };

    /// Matches against the records of the installed index.
    DesktopSearch();
    /// Matches against `index` (which must outlive this).
    explicit DesktopSearch(const SearchIndex& index);

    /// The records every term is found in, best first. A term is found in a
    /// record when its name contains it or one of its keywords starts with
    /// it, ignoring case, diacritics and width. Blank terms are skipped;
    /// without any term nothing matches.
    QList<Hit> match(const QStringList& terms);
    /// The result ids of `match(terms)`.
    QStringList resultIds(const QStringList& terms);
    /// The ids of `previous` that still match `terms`, best first.
    QStringList subsearch(const QStringList& previous, const QStringList& terms);
    /// What GNOME Shell shows for each known id ("id", "name", "description",
    /// "gicon"), in the order asked; unknown ids are left out.
    QList<QVariantMap> metas(const QStringList& ids);

    /// The id's kind and UUID; none for a text that is no result id.
    static std::optional<std::pair<SearchableItem::Type, QUuid>> parseId(const QString& id);
    static QString resultId(const SearchableItem& item);
    /// The icon of this desktop's icon theme a result shows.
    static QString iconName(SearchableItem::Type type);

    /// Runs what choosing a result runs: the workspace opens, or the launcher
    /// shows with the folder open. Also for a record removed since (the
    /// intent then ignores it). False for a text that is no result id.
    static bool activate(const QString& id);
    /// Shows the launcher searching for the words.
    static void launchSearch(const QStringList& terms);

private:
    struct Prepared {
        SearchableItem item;
        QString id;
        QString name;
        QStringList keywords;
    };
    void refresh();

    const SearchIndex* index_;
    const SearchIndex* preparedFor_ = nullptr;
    quint64 generation_ = 0;
    QList<Prepared> prepared_;
};

} // namespace velmora
