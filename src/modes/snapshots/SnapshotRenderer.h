#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

class LauncherState;

/// The renderer of the screenshot mode: one view drawn offscreen at a given
/// or fitting size, in the light or dark appearance, left to settle, then
/// captured from its own drawing, tested for blankness and written as a PNG
/// into the output folder (Snapshots.h). Main thread only; shots never
/// overlap.
namespace Snapshots {

/// Lets a shot settle for `seconds` before it is captured.
using Waiter = std::function<void(double seconds)>;
/// The waiter in use: by default it runs the main event loop for the whole
/// time in one call, so timers, queued work and animations proceed.
/// Tests install one that does not wait; an empty one restores the default.
void setWaiter(Waiter waiter);

/// Makes the view of one render. Each render makes its own view; the
/// renderer owns it and deletes it when the shot is done.
using ViewFactory = std::function<QWidget*()>;

/// The file a shot writes: the name, "-dark" when `dark` and `suffix` are
/// both set, and ".png".
QString fileName(const QString& name, bool dark, bool suffix);

/// The picture's size in pixels (one pixel per point): the given size with
/// fractions rounded up, else the fitting size rounded up, at least 1 x 1.
QSize pictureSize(const std::optional<QSizeF>& size, const QSizeF& fitting);

/// Renders one shot: the view from `view`, in the appearance `dark`, at
/// `size` (none: the view's fitting size), after `settle` seconds. The file
/// name joins `output().made` once written; a shot that does not draw adds
/// its name to `output().blank` (the picture is still written); a file that
/// cannot be written is reported on the standard error and added to
/// `output().failed`.
void shot(const QString& name, const std::optional<QSizeF>& size, bool dark, bool suffix,
          double settle, const ViewFactory& view);

/// `view` inside a widget filled with the appearance's window colour, the
/// way a window of the app shows it.
QWidget* onWindowBackground(QWidget* view);

/// Stages what a launcher scene shows on its fresh state.
using Configure = std::function<void(LauncherState&)>;

/// One launcher scene: a fresh launcher state, compact as asked and
/// presented, staged by `configure` (once the launcher has laid itself out
/// for the scene), drawn over the scene's two gradients at
/// `size` (the launcher 980 x 700 in the middle when compact), dark, without
/// a "-dark" suffix, after 0.6 seconds.
void launcher(const QString& name, const QSize& size, bool compact, const Configure& configure);

/// Settle time of a launcher scene, in seconds.
inline constexpr double kLauncherSettle = 0.6;

} // namespace Snapshots
} // namespace velmora
