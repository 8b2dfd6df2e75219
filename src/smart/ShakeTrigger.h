#pragma once

#include "core/base/Shared.h"
#include "core/summon/ShakeDetector.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

namespace velmora {

class PointerMotion;

/// Opens the launcher when the pointer is shaken from side to side. While
/// `Prefs::shakeToOpen` is on it holds two monitors of plain pointer motion
/// (no button held) feeding one `ShakeDetector`: the desktop's pointer
/// service for motion anywhere, and an application event filter for motion
/// over the app's own windows (the only kind heard where the desktop
/// reports no motion). While the setting is off nothing is watched at all.
/// Main thread only.
class ShakeTrigger : public QObject {
    Q_OBJECT
public:
    static ShakeTrigger& shared();
    ~ShakeTrigger() override;

    /// Re-reads `shakeToOpen` and `shakeSensitivity`: removes the monitors
    /// and, when the setting is on, installs them again with a fresh
    /// detector of that sensitivity.
    void update();

    /// How many monitors are installed (0 off; 2 on, or 1 where the desktop
    /// reports no pointer motion).
    int monitorCount() const;
    /// Shakes detected since launch.
    int fired() const { return fired_; }
    const ShakeDetector& detector() const { return detector_; }

    /// Seconds on a clock that only moves forward (the system's uptime);
    /// tests replace it.
    void setUptime(std::function<double()> uptime) { uptime_ = std::move(uptime); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Shared<ShakeTrigger>;
    ShakeTrigger();
    void removeMonitors();
    /// One pointer movement (bottom-left screen coordinates).
    void moved(const QPointF& location);

    std::shared_ptr<PointerMotion> pointer_;
    int pointerToken_ = 0;
    bool filtering_ = false;
    ShakeDetector detector_;
    int fired_ = 0;
    std::function<double()> uptime_;
};

} // namespace velmora
