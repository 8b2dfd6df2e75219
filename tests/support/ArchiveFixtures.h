#pragma once

#include "core/formats/PropertyList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace velmora::test {

/// Builds keyed archives object by object, the way the system's keyed
/// archiver lays them out ("$null" first, classes as objects of their own,
/// references as UIDs), and writes them through libplist.
class ArchiveBuilder {
public:
    ArchiveBuilder();

    /// Appends a raw "$objects" entry and gives its reference.
    PlistUid add(const QVariant& raw);
    /// Replaces an entry (to build cycles after the fact).
    void set(PlistUid ref, const QVariant& raw);
    /// The class object for `chain` (first name is "$classname"), made once.
    PlistUid cls(const QStringList& chain);
    /// An object of class `chain` with `fields` (references as PlistUid).
    PlistUid object(const QStringList& chain, QVariantMap fields);

    PlistUid string(const QString& s) { return add(s); }
    PlistUid array(const QList<PlistUid>& items,
                   const QStringList& chain = {"NSArray", "NSObject"});
    PlistUid dictionary(const QList<std::pair<PlistUid, PlistUid>>& entries,
                        const QStringList& chain = {"NSDictionary", "NSObject"});
    /// A dictionary with string keys (keys are added as string objects).
    PlistUid stringDictionary(const QList<std::pair<QString, PlistUid>>& entries);

    /// The archive with `root` under "$top"/"root".
    QByteArray build(PlistUid root,
                     PropertyList::Format format = PropertyList::Format::Binary) const;

private:
    QVariantList objects_;
    QHash<QString, PlistUid> classes_;
};

/// Bookmark data ("book" blob) for a path, laid out as the system writes it:
/// a 48-byte header, then items and one table of contents.
QByteArray makeBookmark(const QStringList& pathComponents, const QString& volumePath = "/",
                        const QString& volumeName = "Macintosh HD");

} // namespace velmora::test
