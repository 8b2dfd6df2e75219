#pragma once

#include "platform/WindowSystem.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace velmora {

/// The one gateway to other applications' windows: trust, a process's
/// windows, their frames, moving them, their titles and raising one. Frames
/// are outer frames in top-left-origin coordinates of the primary screen, y
/// downward (the space of saved window frames). No operation reports an
/// error: failures are an empty list, no value or false. Main thread only.
namespace WindowPlacer {

using Window = WindowSystem::Window;

/// Whether other apps' windows can be read and moved. This desktop has no
/// permission dialog to offer, so `prompt` asks nothing of the user.
bool isTrusted(bool prompt);
/// The windows of process `pid` in the window system's order; empty when it
/// has none, is unknown, or windows cannot be read.
QList<Window> windows(qint64 pid);
std::optional<QRectF> frame(Window window);
/// `frame` of each of `windows`, in order, asked for all at once where the
/// window system can.
QList<std::optional<QRectF>> frames(const QList<Window>& windows);
/// True only when the window took the frame; a rectangle that is not finite
/// or has no area is refused.
bool setFrame(const QRectF& frame, Window window);
std::optional<QString> title(Window window);
void raise(Window window);

} // namespace WindowPlacer
} // namespace velmora
