#include "launcher/search/FileIcon.h"

#include "ui/Symbols.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace velmora::FileIcon {

QPixmap forPath(const QString& path, int points, qreal devicePixelRatio) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    const int pixels = qRound(points * devicePixelRatio);
    if (!icon.isNull()) {
        QPixmap pixmap = icon.pixmap(QSize(pixels, pixels));
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRectF(0, 0, points, points), QStringLiteral("doc"),
                   QColor(255, 255, 255, 220), points);
    return pixmap;
}

} // namespace velmora::FileIcon
