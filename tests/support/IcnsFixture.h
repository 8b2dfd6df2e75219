#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace velmora::test {

/// One picture of a fixture icon file: its four-character type and size.
struct IcnsPicture {
    QByteArray type; ///< "ic07" (128), "ic08" (256), "ic12" (64), ...
    int side;
    QColor colour;
};

/// An icon file holding each picture as a PNG entry, in the given order.
QByteArray makeIcns(const QList<IcnsPicture>& pictures);
/// An icon file holding one picture of that type.
QByteArray makeIcns(const QByteArray& type, const QImage& picture);

/// A bundle "<folder>/<name>.app" whose Info.plist names "AppIcon" (no
/// extension) and whose Resources hold `icns` as "AppIcon.icns".
QString writeBundleWithIcon(const QString& folder, const QString& name, const QString& bundleID,
                            const QByteArray& icns);

} // namespace velmora::test
