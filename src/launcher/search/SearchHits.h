#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class Grid;

/// The apps a search shows, in the keyboard's order: those whose name
/// matches the query, best first, then those whose purpose does. Both the
/// results view and the keyboard's list of items take them from here.
struct SearchHits {
    QStringList names;
    QStringList purposes;

    /// The hits of `query`; none for an emoji query (":").
    static SearchHits of(const Grid& grid, const QString& query);
    qsizetype size() const { return names.size() + purposes.size(); }
};

} // namespace velmora
