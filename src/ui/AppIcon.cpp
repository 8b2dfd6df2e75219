/*
 * Reads and draws the icon from one SVG resource, so the raw bytes, the scalable icon and the
 * fixed pixmap share a source.
 */
#include "ui/AppIcon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace velmora::AppIcon {
namespace {

const QString kResource = QStringLiteral(":/icons/com.zorvane.velmora.svg");

} // namespace

QString themeName() {
    return QStringLiteral("com.zorvane.velmora");
}

QByteArray svg() {
    QFile file(kResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QIcon icon() {
    // Drawn by the SVG icon engine at each size asked for, when asked.
    return QIcon(kResource);
}

QPixmap pixmap(int size, qreal ratio) {
    // Size 32 at ratio 1.5 gives 48 × 48 device pixels; with the ratio set before painting, the
    // drawing below stays in logical units.
    QPixmap picture(QSize(size, size) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(kResource);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return picture;
}

} // namespace velmora::AppIcon
