#pragma once

#include "platform/Screens.h"

#include <QRectF>

#include <optional>

namespace velmora::ScreenUtil {

/// The display under the pointer: the first screen whose frame holds the
/// pointer, else the main screen, else the first one; nothing when the
/// system reports no screen at all.
std::optional<Screens::Screen> screenWithMouse();

/// Converts between top-left-origin window frames (Accessibility, Quartz)
/// and bottom-left-origin screen frames: y becomes H - maxY, where H is the
/// height of the first screen (0 without one). Each is its own inverse.
QRectF toQuartz(const QRectF& rect);
QRectF fromQuartz(const QRectF& rect);

/// Same conversion with an explicit first-screen height.
QRectF flipped(const QRectF& rect, double firstScreenHeight);

/// The point-in-frame test of a not-flipped coordinate system: the left and
/// bottom edges belong to the frame, the right and top edges do not.
bool mouseInRect(const QPointF& point, const QRectF& frame);

} // namespace velmora::ScreenUtil
