#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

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
class SnapshotScene : public QWidget {
    Q_OBJECT
public:
    SnapshotScene(AppModel& model, LauncherState& state, const QSize& size,
                  QWidget* parent = nullptr);

    LauncherRoot& root() const { return *root_; }

    /// The painted backdrop of a scene of `size` (kept for the last sizes asked).
    static QImage backdrop(const QSize& size);

    /// The launcher's size in a compact scene.
    static constexpr QSize kCompactSize{980, 700};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LauncherRoot* root_;
};

} // namespace velmora
