#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace velmora {

/// Reader of keyed archives: the object graph that a keyed archiver writes
/// into a property list ("$archiver", "$version", "$top", "$objects"), read
/// with our own code on top of `PropertyList`, with no help from the system.
///
/// `decode` turns an object into a QVariant tree, as secure unarchiving does:
/// every object reached must be of a class the caller allows (a subclass of an
/// allowed class counts, as NSMutableArray for NSArray). Class names are
/// taken from the archive's "$classname" and then its "$classes" chain; the
/// first Foundation class known here decides how the object reads:
///
/// | class | value |
/// |---|---|
/// | NSString (plain strings, "NS.string", "NS.bytes") | QString |
/// | NSNumber (plain integers, reals, booleans) | qint64, double, bool |
/// | NSData (plain data, "NS.data") | QByteArray |
/// | NSDate ("NS.time", seconds since 2001) | QDateTime (UTC) |
/// | NSUUID ("NS.uuidbytes") | QUuid |
/// | NSURL ("NS.base", "NS.relative") | QUrl (resolved against its base) |
/// | NSArray, NSSet, NSOrderedSet and their mutable kinds | QVariantList in archive order |
/// | NSDictionary with string keys | QVariantMap |
/// | NSDictionary with other keys | `KeyedArchive::Dictionary` |
/// | NSNull | QVariant holding std::nullptr_t |
///
/// The bytes come from outside: the property list is size and depth capped,
/// object references are range checked, a reference back to an object that
/// is still being decoded (a cycle) fails the decode, the object graph is
/// decoded at most `kMaxDepth` deep, and shared objects are decoded once.
class KeyedArchive {
public:
    /// Deepest nesting of objects that `decode` follows.
    static constexpr int kMaxDepth = 128;
    /// Most objects an archive may hold.
    static constexpr qsizetype kMaxObjects = 1'000'000;

    /// A dictionary whose keys are not all strings, entries in archive order.
    struct Dictionary {
        QList<std::pair<QVariant, QVariant>> entries;
        bool operator==(const Dictionary& other) const { return entries == other.entries; }
    };

    /// Reads the archive's property list and checks its frame ("$objects" an
    /// array, "$top" a dictionary, "$archiver" absent or "NSKeyedArchiver").
    static std::optional<KeyedArchive> parse(const QByteArray& data, QString* error = nullptr);

    /// The object reference stored under `key` in "$top" ("root" for an
    /// archive of one root object).
    std::optional<quint64> top(const QString& key = QStringLiteral("root")) const;
    /// The keys of "$top".
    QStringList topKeys() const { return top_.keys(); }

    /// Number of entries of "$objects" (entry 0 is "$null").
    qsizetype objectCount() const { return objects_.size(); }
    /// The raw entry of "$objects": a plain value, or a map of an object's
    /// fields with "$class". Nothing when out of range.
    std::optional<QVariant> rawObject(quint64 ref) const;
    /// The class names of the object at `ref`: "$classname" followed by the
    /// "$classes" chain (repetitions dropped); empty for plain values.
    QStringList classChain(quint64 ref) const;
    /// The reference that field `key` of the object at `ref` holds.
    std::optional<quint64> reference(quint64 ref, const QString& key) const;

    /// Decodes the object at `ref` and everything it refers to. Nothing when
    /// it is "$null", refers out of range, holds a class outside
    /// `allowedClasses` or one that is not known here, has a malformed
    /// field, nests deeper than `kMaxDepth` or refers to itself.
    std::optional<QVariant> decode(quint64 ref, const QSet<QString>& allowedClasses,
                                   QString* error = nullptr) const;

    /// Parses `data` and decodes its root object with `allowedClasses`.
    static std::optional<QVariant> unarchive(const QByteArray& data,
                                             const QSet<QString>& allowedClasses,
                                             QString* error = nullptr);

    /// An archived array of strings, unarchived with the allowed classes
    /// NSArray and NSString; nothing when the data is no such archive.
    static std::optional<QStringList> unarchiveStringArray(const QByteArray& data);

private:
    QVariantList objects_;
    QVariantMap top_;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::KeyedArchive::Dictionary)
