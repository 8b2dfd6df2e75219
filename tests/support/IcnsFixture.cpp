/*
 * Builds icon files in memory and app bundles that carry one. Both `makeIcns` overloads reduce
 * their input to pairs of type and picture, which one encoder turns into PNG entries behind a file
 * header. The bundle writer stores such bytes where the bundle's Info.plist points.
 */
#include "support/IcnsFixture.h"

#include "core/base/FileIO.h"
#include "support/FixtureBundles.h"

#include <QBuffer>
#include <QDir>

namespace velmora::test {
namespace {

// Most significant byte first, as the icns format stores lengths: 264 becomes 00 00 01 08.
void appendBigEndian32(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

/// An icon file of the entries, each a type and its picture as PNG.
QByteArray icns(const QList<std::pair<QByteArray, QImage>>& entries) {
    QByteArray body;
    for (const auto& [type, image] : entries) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        body.append(type);
        // The length counts the entry's own eight bytes of type and length, so a 100-byte PNG is
        // recorded as 108; the file header below counts itself likewise, giving 116.
        appendBigEndian32(body, quint32(png.size() + 8));
        body.append(png);
    }
    QByteArray file("icns");
    appendBigEndian32(file, quint32(body.size() + 8));
    return file + body;
}

} // namespace

QByteArray makeIcns(const QList<IcnsPicture>& pictures) {
    QList<std::pair<QByteArray, QImage>> entries;
    for (const IcnsPicture& picture : pictures) {
        QImage image(picture.side, picture.side, QImage::Format_ARGB32);
        image.fill(picture.colour);
        entries.append({picture.type, image});
    }
    return icns(entries);
}

QByteArray makeIcns(const QByteArray& type, const QImage& picture) {
    return icns({{type, picture}});
}

QString writeBundleWithIcon(const QString& folder, const QString& name, const QString& bundleID,
                            const QByteArray& icns) {
    FixtureApp app = fixtureApp(name, bundleID);
    app.extra.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
    const QString bundle = writeBundle(folder, app);
    // On failure the caller gets an empty path, but what `writeBundle` wrote stays on disk.
    if (!FileIO::writeAtomically(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), icns))
        return {};
    return bundle;
}

} // namespace velmora::test
