#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

/// velmora's own icon: the grid on the brand's blue, an SVG in the
/// resources. It is the titled windows' icon, the tray icon and the About
/// tab's picture, and the desktop install step puts it into the user's
/// icon theme under `themeName()`, which the application entry names.
namespace velmora::AppIcon {

/// The icon's name in the icon theme: "com.zorvane.velmora", the entry's.
QString themeName();

/// The SVG's bytes.
QByteArray svg();

/// The icon, drawn at whatever size is asked for.
QIcon icon();

/// The icon at `size` × `size` logical pixels for a device pixel ratio of
/// `ratio`.
QPixmap pixmap(int size, qreal ratio);

} // namespace velmora::AppIcon
