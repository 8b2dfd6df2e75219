#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora::Symbols {

/// The Material Icons ligature drawn for a symbol name of the design
/// ("timer", "rectangle.3.group", ...). Every mapping lives in this one
/// table; an unknown name gives "help_outline".
QString materialName(const QString& symbol);

/// True when `symbol` has a mapping of its own.
bool isMapped(const QString& symbol);

/// The icon font at `pixelSize`.
QFont font(int pixelSize);

/// Draws `symbol` centred in `rect`.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
           int pixelSize);

/// `symbol` as an icon `side` pixels square, drawn `pixelSize` high in `color`.
QIcon icon(const QString& symbol, const QColor& color, int side, int pixelSize);

} // namespace velmora::Symbols
