/*
 * Builds test inputs in memory: keyed archives, kept as a flat object list whose entries point at
 * each other by index, and bookmark blobs written word by word in little-endian order. The archive
 * helpers all append through add(), and entries are replaced but never removed, so a reference
 * stays good as the list grows. build() only reads that list, so it can run again after more
 * objects are added.
 */
#include "support/ArchiveFixtures.h"

#include <QtEndian>

#include <map>

namespace velmora::test {

ArchiveBuilder::ArchiveBuilder() {
    // Takes index 0, so the first object a test adds gets UID 1.
    objects_.append(QStringLiteral("$null"));
}

PlistUid ArchiveBuilder::add(const QVariant& raw) {
    objects_.append(raw);
    return PlistUid{static_cast<quint64>(objects_.size() - 1)};
}

void ArchiveBuilder::set(PlistUid ref, const QVariant& raw) {
    // The reference must come from this builder, since its value is used directly as an index into
    // the list.
    objects_[static_cast<qsizetype>(ref.value)] = raw;
}

PlistUid ArchiveBuilder::cls(const QStringList& chain) {
    // The chain's order matters: "NSArray,NSObject" and "NSObject,NSArray" are two different
    // classes here.
    const QString key = chain.join(QLatin1Char(','));
    if (const auto it = classes_.constFind(key); it != classes_.constEnd())
        return *it;
    QVariantList classes;
    for (const QString& c : chain)
        classes.append(c);
    // Needs a chain with at least one name, because first() may not be called on an empty list.
    const PlistUid ref = add(QVariantMap{{QStringLiteral("$classname"), chain.first()},
                                         {QStringLiteral("$classes"), classes}});
    classes_.insert(key, ref);
    return ref;
}

PlistUid ArchiveBuilder::object(const QStringList& chain, QVariantMap fields) {
    // Reserve the object's slot first, as the archiver does, so the class
    // object comes after it.
    const PlistUid ref = add(QVariant());
    // Replaces any "$class" the caller put in the fields.
    fields.insert(QStringLiteral("$class"), QVariant::fromValue(cls(chain)));
    set(ref, fields);
    return ref;
}

PlistUid ArchiveBuilder::array(const QList<PlistUid>& items, const QStringList& chain) {
    QVariantList refs;
    for (const PlistUid& i : items)
        refs.append(QVariant::fromValue(i));
    return object(chain, {{QStringLiteral("NS.objects"), refs}});
}

PlistUid ArchiveBuilder::dictionary(const QList<std::pair<PlistUid, PlistUid>>& entries,
                                    const QStringList& chain) {
    QVariantList keys;
    QVariantList values;
    for (const auto& [k, v] : entries) {
        keys.append(QVariant::fromValue(k));
        values.append(QVariant::fromValue(v));
    }
    return object(chain,
                  {{QStringLiteral("NS.keys"), keys}, {QStringLiteral("NS.objects"), values}});
}

PlistUid ArchiveBuilder::stringDictionary(const QList<std::pair<QString, PlistUid>>& entries) {
    QList<std::pair<PlistUid, PlistUid>> refs;
    // Key strings are not shared: the same text used twice becomes two string objects.
    for (const auto& [k, v] : entries)
        refs.append({string(k), v});
    return dictionary(refs);
}

QByteArray ArchiveBuilder::build(PlistUid root, PropertyList::Format format) const {
    const QVariantMap archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), QVariant::fromValue(root)}}},
        {QStringLiteral("$objects"), objects_},
    };
    // A failed serialization shows up as an empty array, not as an error.
    return PropertyList::serialize(archive, format).value_or(QByteArray());
}

namespace {
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
} // namespace

QByteArray makeBookmark(const QStringList& pathComponents, const QString& volumePath,
                        const QString& volumeName) {
    constexpr quint32 kHeader = 48;
    QByteArray body(4, '\0'); // first word: offset of the table of contents
    const auto item = [&](quint32 type, const QByteArray& payload) {
        // Offsets count from the start of the body, after the 48-byte header.
        const auto offset = static_cast<quint32>(body.size());
        // The stored length leaves out the padding: a 5-byte payload is recorded as 5 but fills 16
        // bytes with its two leading words and 3 zeros.
        put32(body, static_cast<quint32>(payload.size()));
        put32(body, type);
        body.append(payload);
        while (body.size() % 4 != 0)
            body.append('\0');
        return offset;
    };
    QByteArray components;
    for (const QString& c : pathComponents)
        put32(components, item(0x0101, c.toUtf8()));
    std::map<quint32, quint32> toc;
    toc[0x1004] = item(0x0601, components);
    toc[0x2002] = item(0x0101, volumePath.toUtf8());
    toc[0x2010] = item(0x0101, volumeName.toUtf8());
    const auto tocOffset = static_cast<quint32>(body.size());
    // Counts the three words after the type word plus 12 bytes per entry, so 48 for the three
    // entries here.
    put32(body, static_cast<quint32>(12 + 12 * toc.size()));
    put32(body, 0xfffffffe);
    put32(body, 1);
    put32(body, 0);
    put32(body, static_cast<quint32>(toc.size()));
    for (const auto& [key, offset] : toc) {
        put32(body, key);
        put32(body, offset);
        put32(body, 0);
    }
    // The table's offset is known only once the items are written, so the reserved first word is
    // filled in last.
    qToLittleEndian(tocOffset, body.data());

    QByteArray out("book");
    put32(out, kHeader + static_cast<quint32>(body.size()));
    put32(out, 0x10040000);
    put32(out, kHeader);
    // Four words are written so far, so 32 zero bytes complete the header.
    out.append(QByteArray(kHeader - out.size(), '\0'));
    out.append(body);
    return out;
}

} // namespace velmora::test
