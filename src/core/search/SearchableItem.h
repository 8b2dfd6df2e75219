#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

namespace velmora {

/// One record of the desktop's search index: a workspace or a launcher folder
/// as the system search shows and finds it. Records are identified by their
/// type and id.
struct SearchableItem {
    /// The kind of thing the record stands for.
    enum class Type { workspace, folder };

    Type type = Type::workspace;
    QUuid id;
    /// What a result shows: its title and the line under it.
    QString title;
    QString subtitle;
    /// The symbol name the app draws the thing with.
    QString symbol;
    /// The searchable attributes: the name shown, a description of what the
    /// thing is, and the words it is found by.
    QString displayName;
    QString contentDescription;
    QStringList keywords;

    bool operator==(const SearchableItem&) const = default;
};

} // namespace velmora
