/*
 * Reads a keyed archive in two stages. Parsing turns the bytes into a property list, checks its
 * frame and keeps the object table and the top dictionary; references inside stay unresolved.
 * Decoding then starts from one reference and walks the table recursively: a short-lived Decoder
 * looks up an entry, picks the first known class of its chain, checks it against the caller's
 * allowed set and builds the value from its fields, coming back to the same steps for each nested
 * reference. The Decoder carries the first error, the finished values and the current path through
 * that recursion, while the archive itself is only read.
 */
#include "core/formats/KeyedArchive.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/formats/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <QUuid>

namespace velmora {
namespace {

/// The Foundation classes this reader knows, each with its Foundation
/// superclass (empty for a root class as far as allowing goes).
const QHash<QString, QString>& knownClasses() {
    // Each superclass named here is also a key, which lets family() and allowed() climb by
    // repeated lookup. A new root class needs its own branch in decodeObject.
    static const QHash<QString, QString> classes{
        {QStringLiteral("NSString"), QString()},
        {QStringLiteral("NSMutableString"), QStringLiteral("NSString")},
        {QStringLiteral("NSNumber"), QString()},
        {QStringLiteral("NSData"), QString()},
        {QStringLiteral("NSMutableData"), QStringLiteral("NSData")},
        {QStringLiteral("NSDate"), QString()},
        {QStringLiteral("NSUUID"), QString()},
        {QStringLiteral("NSURL"), QString()},
        {QStringLiteral("NSArray"), QString()},
        {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray")},
        {QStringLiteral("NSSet"), QString()},
        {QStringLiteral("NSMutableSet"), QStringLiteral("NSSet")},
        {QStringLiteral("NSCountedSet"), QStringLiteral("NSMutableSet")},
        {QStringLiteral("NSOrderedSet"), QString()},
        {QStringLiteral("NSMutableOrderedSet"), QStringLiteral("NSOrderedSet")},
        {QStringLiteral("NSDictionary"), QString()},
        {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary")},
        {QStringLiteral("NSNull"), QString()},
    };
    return classes;
}

/// The root of a known class's family: NSMutableArray reads as NSArray.
QString family(QString name) {
    const auto& classes = knownClasses();
    // A root class and an unknown name both look up as empty, which ends the climb. NSCountedSet
    // goes to NSMutableSet and then to NSSet.
    while (!classes.value(name).isEmpty())
        name = classes.value(name);
    return name;
}

// Climbs from the class found to its ancestors, so permission runs downwards only: allowing NSSet
// admits NSCountedSet, but allowing NSMutableArray does not admit a plain NSArray. NSObject in the
// set admits every known class.
bool allowed(const QString& known, const QSet<QString>& allowedClasses) {
    if (allowedClasses.contains(QStringLiteral("NSObject")))
        return true;
    const auto& classes = knownClasses();
    for (QString name = known; !name.isEmpty(); name = classes.value(name))
        if (allowedClasses.contains(name))
            return true;
    return false;
}

bool isUid(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<PlistUid>();
}

/// The Foundation class of a plain property-list value.
QString plainClass(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return QStringLiteral("NSString");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return QStringLiteral("NSNumber");
    case QMetaType::QByteArray:
        return QStringLiteral("NSData");
    case QMetaType::QDateTime:
        return QStringLiteral("NSDate");
    // Lists, maps and references end here; the empty name makes element() refuse them as inline
    // members.
    default:
        return QString();
    }
}

/// One decode: a memo of finished objects and the set of objects on the
/// current path, which is how cycles are found.
struct Decoder {
    const KeyedArchive& archive;
    const QSet<QString>& allowedClasses;
    QString error;
    // Finished values by object number. They hold for one set of allowed classes only, since a hit
    // is returned without checking the class again.
    QHash<quint64, QVariant> done;
    QSet<quint64> active;

    bool fail(const QString& text) {
        // The first message is the one nearest the cause and is kept. The false result lets
        // callers fail in one return statement.
        if (error.isEmpty())
            error = text;
        return false;
    }

    // `depth` is 0 for the starting object and grows by one per nested member. `out` is written
    // only on success.
    bool decode(quint64 ref, int depth, QVariant& out);
    bool element(const QVariant& item, int depth, QVariant& out) {
        if (isUid(item))
            return decode(item.value<PlistUid>().value, depth, out);
        // Inline values are tolerated where a reference is expected.
        const QString cls = plainClass(item);
        if (cls.isEmpty())
            return fail(QStringLiteral("The archive holds an element that is not an object."));
        if (!allowed(cls, allowedClasses))
            return fail(
                QStringLiteral("The archive holds the class “%1”, which is not allowed.").arg(cls));
        // An inline value is passed on as it is and never enters the memo, as it has no object
        // number.
        out = item;
        return true;
    }
    /// A field that an object keeps for itself (the text of a string, the
    /// bytes of data): a plain value, inline or behind a reference. Its class
    /// is the object's own business, as in the system's unarchiver.
    QVariant plainField(const QVariant& v) const {
        if (!isUid(v))
            return v;
        // One reference is followed, no further. A missing object, reference 0 or an object with
        // fields yields an invalid QVariant, which fails the type tests of the callers. Reference
        // 0 needs its own test because entry 0 is the text "$null", which would otherwise read as
        // a real string.
        const auto raw = archive.rawObject(v.value<PlistUid>().value);
        if (!raw || v.value<PlistUid>().value == 0 ||
            raw->metaType().id() == QMetaType::QVariantMap)
            return {};
        return *raw;
    }
    bool members(const QVariantMap& fields, const QString& plural, const QString& single,
                 QVariantList& out);
    bool decodeObject(const QString& known, const QVariantMap& fields, int depth, QVariant& out);
};

/// The element list of a collection: "NS.objects" (an array) or the
/// numbered keys "NS.object.0", "NS.object.1", ...
bool Decoder::members(const QVariantMap& fields, const QString& plural, const QString& single,
                      QVariantList& out) {
    // The items come back unresolved; the caller passes each to element(). The array form wins
    // when both forms are present, and a field of the wrong type fails instead of falling back to
    // the numbered keys.
    const auto it = fields.constFind(plural);
    if (it != fields.constEnd()) {
        if (it->metaType().id() != QMetaType::QVariantList)
            return fail(QStringLiteral("The field “%1” is not an array.").arg(plural));
        out = it->toList();
        return true;
    }
    out.clear();
    for (qsizetype i = 0;; ++i) {
        // Numbering must start at 0 without gaps: with items 0, 1 and 3 present, the list ends
        // after 1. No numbered key at all gives an empty list, which is how an empty collection
        // reads.
        const auto item = fields.constFind(single + QString::number(i));
        if (item == fields.constEnd())
            break;
        out.append(*item);
    }
    return true;
}

// Expects a class that decode() has already found to be known and allowed. The branches compare
// exact types before converting, because QVariant would otherwise turn a number into text without
// complaint.
bool Decoder::decodeObject(const QString& known, const QVariantMap& fields, int depth,
                           QVariant& out) {
    const QString kind = family(known);
    if (kind == QLatin1String("NSString")) {
        const QVariant s = plainField(fields.value(QStringLiteral("NS.string")));
        if (s.metaType().id() == QMetaType::QString) {
            out = s.toString();
            return true;
        }
        // The second form of a string: UTF-8 bytes, taken inline only. Invalid sequences become
        // replacement characters and do not fail the decode.
        const QVariant bytes = fields.value(QStringLiteral("NS.bytes"));
        if (bytes.metaType().id() == QMetaType::QByteArray) {
            out = QString::fromUtf8(bytes.toByteArray());
            return true;
        }
        return fail(QStringLiteral("A string object holds no text."));
    }
    if (kind == QLatin1String("NSData")) {
        const QVariant d = plainField(fields.value(QStringLiteral("NS.data")));
        if (d.metaType().id() != QMetaType::QByteArray)
            return fail(QStringLiteral("A data object holds no bytes."));
        out = d;
        return true;
    }
    if (kind == QLatin1String("NSNumber")) {
        // Numbers are archived as plain values; an object form is not known.
        return fail(QStringLiteral("A number object has an unknown form."));
    }
    if (kind == QLatin1String("NSDate")) {
        const QVariant t = fields.value(QStringLiteral("NS.time"));
        const int type = t.metaType().id();
        // A whole number of seconds may be stored as an integer, so both numeric types are taken.
        if (type != QMetaType::Double && type != QMetaType::LongLong)
            return fail(QStringLiteral("A date object holds no time."));
        out = Dates::fromSecondsSince2001(t.toDouble());
        return true;
    }
    if (kind == QLatin1String("NSUUID")) {
        const QByteArray bytes = fields.value(QStringLiteral("NS.uuidbytes")).toByteArray();
        // A missing field gives an empty array and is caught by this size test too.
        if (bytes.size() != 16)
            return fail(QStringLiteral("A UUID object does not hold 16 bytes."));
        out = QUuid::fromRfc4122(bytes);
        return true;
    }
    if (kind == QLatin1String("NSURL")) {
        const QVariant relative = plainField(fields.value(QStringLiteral("NS.relative")));
        if (relative.metaType().id() != QMetaType::QString)
            return fail(QStringLiteral("A URL object holds no text."));
        QUrl url(relative.toString());
        const QVariant baseRef = fields.value(QStringLiteral("NS.base"));
        // A base is optional, and reference 0 means there is none. It must be tested here, since
        // decode() treats reference 0 as an error.
        if (isUid(baseRef) && baseRef.value<PlistUid>().value != 0) {
            QVariant base;
            // The base goes through the full decode, so its class is checked and a chain of bases
            // counts towards the depth limit.
            if (!decode(baseRef.value<PlistUid>().value, depth + 1, base))
                return false;
            if (base.metaType().id() != QMetaType::QUrl)
                return fail(QStringLiteral("The base of a URL object is not a URL."));
            url = base.toUrl().resolved(url);
        }
        out = url;
        return true;
    }
    if (kind == QLatin1String("NSNull")) {
        // A valid QVariant holding a null pointer, which stays distinct from an invalid one that
        // holds nothing.
        out = QVariant::fromValue(nullptr);
        return true;
    }
    if (kind == QLatin1String("NSArray") || kind == QLatin1String("NSSet") ||
        kind == QLatin1String("NSOrderedSet")) {
        QVariantList refs;
        if (!members(fields, QStringLiteral("NS.objects"), QStringLiteral("NS.object."), refs))
            return false;
        QVariantList list;
        list.reserve(refs.size());
        // Sets are read like arrays: order and repeated elements are kept. One refused element
        // fails the whole collection.
        for (const QVariant& r : refs) {
            QVariant item;
            if (!element(r, depth + 1, item))
                return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    if (kind == QLatin1String("NSDictionary")) {
        QVariantList keyRefs;
        QVariantList valueRefs;
        if (!members(fields, QStringLiteral("NS.keys"), QStringLiteral("NS.key."), keyRefs) ||
            !members(fields, QStringLiteral("NS.objects"), QStringLiteral("NS.object."), valueRefs))
            return false;
        // Keys and values are matched by position alone, so differing counts leave no sound
        // pairing.
        if (keyRefs.size() != valueRefs.size())
            return fail(QStringLiteral("A dictionary has %1 keys but %2 values.")
                            .arg(keyRefs.size())
                            .arg(valueRefs.size()));
        QList<std::pair<QVariant, QVariant>> entries;
        entries.reserve(keyRefs.size());
        // Stays true for an empty dictionary, which therefore reads as an empty QVariantMap.
        bool stringKeys = true;
        for (qsizetype i = 0; i < keyRefs.size(); ++i) {
            QVariant key;
            QVariant value;
            if (!element(keyRefs[i], depth + 1, key) || !element(valueRefs[i], depth + 1, value))
                return false;
            stringKeys = stringKeys && key.metaType().id() == QMetaType::QString;
            entries.append({key, value});
        }
        // A single key that is not a string moves the whole dictionary to the pair list. The map
        // form sorts by key, and the later of two equal keys wins; the pair list keeps both, in
        // archive order.
        if (stringKeys) {
            QVariantMap map;
            for (const auto& [key, value] : entries)
                map.insert(key.toString(), value);
            out = map;
        } else {
            out = QVariant::fromValue(KeyedArchive::Dictionary{entries});
        }
        return true;
    }
    // Every family in the table has a branch above, so this is reached only once a class is added
    // there without one.
    return fail(QStringLiteral("The class “%1” cannot be read.").arg(known));
}

bool Decoder::decode(quint64 ref, int depth, QVariant& out) {
    // The starting object has depth 0, so depth 128 still decodes and 129 fails.
    if (depth > KeyedArchive::kMaxDepth)
        return fail(QStringLiteral("The archive is nested too deeply."));
    if (ref == 0)
        return fail(QStringLiteral("The archive refers to no object where one is needed."));
    // Without this, sharing would multiply the work: 30 arrays that each name the next one twice
    // would take about 2^30 decodes instead of 30.
    if (const auto it = done.constFind(ref); it != done.constEnd()) {
        out = *it;
        return true;
    }
    if (active.contains(ref))
        return fail(QStringLiteral("The archive holds an object that contains itself."));
    const auto raw = archive.rawObject(ref);
    if (!raw)
        return fail(
            QStringLiteral("The archive refers to object %1, which does not exist.").arg(ref));
    if (raw->metaType().id() != QMetaType::QVariantMap) {
        if (!element(*raw, depth, out))
            return false;
        done.insert(ref, out);
        return true;
    }
    const QVariantMap fields = raw->toMap();
    const QStringList chain = archive.classChain(ref);
    if (chain.isEmpty())
        return fail(QStringLiteral("Object %1 has no class.").arg(ref));
    QString known;
    // The chain runs from the object's own class upwards, so the most specific known class wins.
    // An object with the chain MyList, NSArray, NSObject reads as NSArray, and it is NSArray that
    // must be allowed; listing MyList has no effect.
    for (const QString& name : chain) {
        if (knownClasses().contains(name)) {
            known = name;
            break;
        }
    }
    if (known.isEmpty())
        return fail(QStringLiteral("The class “%1” cannot be read.").arg(chain.first()));
    // Checked before any field is read, so nothing below a refused object is decoded.
    if (!allowed(known, allowedClasses))
        return fail(
            QStringLiteral("The archive holds the class “%1”, which is not allowed.").arg(known));
    // Marks the object only while its fields are being decoded. A reference back from inside finds
    // the mark and fails, whereas a later sibling reference finds the finished value in the memo.
    active.insert(ref);
    const bool ok = decodeObject(known, fields, depth, out);
    active.remove(ref);
    if (ok)
        done.insert(ref, out);
    return ok;
}

} // namespace

std::optional<KeyedArchive> KeyedArchive::parse(const QByteArray& data, QString* error) {
    const auto plist = PropertyList::parse(data, error);
    if (!plist)
        return std::nullopt;
    if (plist->metaType().id() != QMetaType::QVariantMap) {
        setError(error, QStringLiteral("The data is not a keyed archive."));
        return std::nullopt;
    }
    const QVariantMap root = plist->toMap();
    const QVariant archiver = root.value(QStringLiteral("$archiver"));
    const QVariant objects = root.value(QStringLiteral("$objects"));
    const QVariant top = root.value(QStringLiteral("$top"));
    // A missing "$archiver" is accepted, but a different name is not. References are not checked
    // here; a bad one shows up only when it is followed.
    if ((archiver.isValid() && archiver.toString() != QLatin1String("NSKeyedArchiver")) ||
        objects.metaType().id() != QMetaType::QVariantList ||
        top.metaType().id() != QMetaType::QVariantMap) {
        setError(error, QStringLiteral("The data is not a keyed archive."));
        return std::nullopt;
    }
    KeyedArchive archive;
    archive.objects_ = objects.toList();
    archive.top_ = top.toMap();
    // Exactly kMaxObjects entries still pass.
    if (archive.objects_.size() > kMaxObjects) {
        setError(error, QStringLiteral("The archive holds too many objects."));
        return std::nullopt;
    }
    return archive;
}

std::optional<quint64> KeyedArchive::top(const QString& key) const {
    const QVariant v = top_.value(key);
    if (!isUid(v))
        return std::nullopt;
    return v.value<PlistUid>().value;
}

std::optional<QVariant> KeyedArchive::rawObject(quint64 ref) const {
    // Compared as unsigned before narrowing: a reference of 2^63 would turn negative as a
    // qsizetype and slip past a signed upper bound test.
    if (ref >= static_cast<quint64>(objects_.size()))
        return std::nullopt;
    return objects_.at(static_cast<qsizetype>(ref));
}

QStringList KeyedArchive::classChain(quint64 ref) const {
    const auto raw = rawObject(ref);
    if (!raw || raw->metaType().id() != QMetaType::QVariantMap)
        return {};
    // The "$class" field refers to a separate entry of the table that holds the names. Any break
    // on the way gives an empty chain, which decode() reports as an object without a class.
    const QVariant cls = raw->toMap().value(QStringLiteral("$class"));
    if (!isUid(cls))
        return {};
    const auto classObject = rawObject(cls.value<PlistUid>().value);
    if (!classObject || classObject->metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap fields = classObject->toMap();
    QStringList chain;
    const QVariant name = fields.value(QStringLiteral("$classname"));
    if (name.metaType().id() == QMetaType::QString)
        chain.append(name.toString());
    // "$classes" usually repeats the object's own class first, hence the test for names already
    // taken.
    for (const QVariant& c : fields.value(QStringLiteral("$classes")).toList())
        if (c.metaType().id() == QMetaType::QString && !chain.contains(c.toString()))
            chain.append(c.toString());
    return chain;
}

std::optional<quint64> KeyedArchive::reference(quint64 ref, const QString& key) const {
    const auto raw = rawObject(ref);
    if (!raw || raw->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant v = raw->toMap().value(key);
    if (!isUid(v))
        return std::nullopt;
    // Returned as stored: it may be 0 or lie beyond the table, so the caller has to expect
    // rawObject() or decode() to fail on it.
    return v.value<PlistUid>().value;
}

std::optional<QVariant> KeyedArchive::decode(quint64 ref, const QSet<QString>& allowedClasses,
                                             QString* error) const {
    // A fresh Decoder for each call keeps the memo from leaking into a decode with other allowed
    // classes. It holds references to the archive and the set, both of which outlive it here.
    Decoder decoder{*this, allowedClasses, {}, {}, {}};
    QVariant out;
    if (!decoder.decode(ref, 0, out)) {
        setError(error, decoder.error);
        return std::nullopt;
    }
    return out;
}

std::optional<QVariant> KeyedArchive::unarchive(const QByteArray& data,
                                                const QSet<QString>& allowedClasses,
                                                QString* error) {
    const auto archive = parse(data, error);
    if (!archive)
        return std::nullopt;
    const auto root = archive->top();
    if (!root) {
        setError(error, QStringLiteral("The archive has no root object."));
        return std::nullopt;
    }
    return archive->decode(*root, allowedClasses, error);
}

std::optional<QStringList> KeyedArchive::unarchiveStringArray(const QByteArray& data) {
    const auto value =
        unarchive(data, {QStringLiteral("NSArray"), QStringLiteral("NSString")}, nullptr);
    // The root may also be a lone string, which the allowed classes admit, so the list type has to
    // be tested.
    if (!value || value->metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList out;
    for (const QVariant& item : value->toList()) {
        // Nested arrays pass the class check as well and are refused here. An empty archived array
        // gives an empty list, not a missing result.
        if (item.metaType().id() != QMetaType::QString)
            return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

} // namespace velmora
