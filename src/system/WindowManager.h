#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

/// The app's ordinary titled windows, at most one per identity. Minimal
/// stand-in until the windows exist: showing and closing are only recorded
/// and no window is built.
namespace WindowManager {

enum class ID { welcome, settings, workspaces, uninstall, timeMachine };

/// The stored name of an identity ("welcome", ..., "timeMachine").
QString rawValue(ID id);
std::optional<ID> fromRawValue(const QString& text);

/// Opens (or brings forward) the window of `id`; `content` builds its root
/// view when a new window is made.
void show(ID id, const QString& title, bool resizable, bool hiddenTitle,
          const std::function<QWidget*()>& content);
/// Closes the window of `id` when it is open.
void close(ID id);
/// True while the window of `id` is open.
bool isOpen(ID id);
/// The title `id` was last shown with.
QString title(ID id);

} // namespace WindowManager
} // namespace velmora
