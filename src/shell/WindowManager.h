#pragma once

#include "app/WindowRequest.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

/// The app's ordinary titled windows (welcome tour, settings, workspaces,
/// uninstall, time machine), at most one per identity: asking for an open
/// one brings it forward instead of building a second. Each window
/// remembers its frame in the user defaults under "velmora." followed by its
/// identity and tells `AppModel::windowClosed` when it is closed by its
/// close button or `close` (not when the app quits). A run without
/// windows asks for none: its surfaces build no window. Main thread only.
namespace WindowManager {

/// The windows' identities, which the model names.
using ID = WindowID;

/// The stored name of an identity ("welcome", ..., "timeMachine").
QString rawValue(ID id);
std::optional<ID> fromRawValue(const QString& text);
/// The user-defaults key of the window's saved frame ("velmora.settings").
QString autosaveName(ID id);

/// Opens the window of `id`, or brings the open one forward unchanged
/// (title, flags and content as they were). `content` builds the root view
/// (whose size hint is the window's first size) only when a new window is
/// made. A window that is not resizable keeps that size; `hiddenTitle`
/// keeps the title text but asks for the content to run under the title
/// bar, which this desktop's window manager draws itself.
void show(ID id, const QString& title, bool resizable, bool hiddenTitle,
          const std::function<QWidget*()>& content);
/// Closes the window of `id` when it is open; its closing has been handled
/// (and `AppModel::windowClosed` told) when this returns.
void close(ID id);
/// Stores the frame of every open window. The quit does it among its saves,
/// before it lets its deadline end the process.
void saveFrames();
/// True while the window of `id` is open.
bool isOpen(ID id);
/// The title of the open window of `id`; empty when none is open.
QString title(ID id);
/// The open window of `id`, or nullptr.
QWidget* window(ID id);
/// The root view of the open window of `id`, or nullptr.
QWidget* content(ID id);

} // namespace WindowManager
} // namespace velmora
