#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <functional>

namespace velmora {

class AppModel;
class LauncherRoot;
class LauncherState;

/// A launcher scene of the screenshot mode: a painted backdrop (a linear
/// gradient of three colours from the top-left to the bottom-right corner
/// and a teal glow near the lower left) with the launcher's root view over
/// it, filling the scene or, when the state is compact, 980 x 700 points in
/// its middle. The launcher's blurred-desktop look blurs the painted
/// backdrop, as it would the desktop behind the panel. The launcher starts
/// no file search of its own: a scene shows the results staged for it.
///
/// The staging of the scene (`configure`) runs when the scene is first
/// shown, once the launcher has measured its columns and rows, so that a
/// page or a highlight asked for is one the laid-out grid has; its
/// animations are then jumped to their end.
class SnapshotScene : public QWidget {
    Q_OBJECT
public:
    using Configure = std::function<void(LauncherState&)>;

    SnapshotScene(AppModel& model, LauncherState& state, const QSize& size,
                  Configure configure = {}, QWidget* parent = nullptr);

    LauncherRoot& root() const { return *root_; }

    /// The painted backdrop of a scene of `size` (kept for the last sizes asked).
    static QImage backdrop(const QSize& size);

    /// The launcher's size in a compact scene.
    static constexpr QSize kCompactSize{980, 700};

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LauncherState& state_;
    LauncherRoot* root_;
    Configure configure_;
};

} // namespace velmora
