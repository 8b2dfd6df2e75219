#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QTimer;
class QWheelEvent;

namespace velmora {

/// A key press as the launcher's keyboard rules see it: a layout-independent
/// key code for the keys the rules name, the Command and Shift flags, and the
/// typed characters without Command. On this desktop the in-app Command
/// shortcuts are Ctrl shortcuts.
struct LauncherKey {
    enum Code : int {
        none = -1,
        returnKey = 36,
        tab = 48,
        deleteKey = 51,
        escape = 53,
        enter = 76, ///< the keypad's Enter
        left = 123,
        right = 124,
        down = 125,
        up = 126,
    };
    int code = none;
    bool command = false; ///< Ctrl here
    bool shift = false;
    /// The text the key gives without Command (Shift still applies).
    QString characters;

    /// The key of a Qt key event.
    static LauncherKey from(const QKeyEvent& event);
};

/// A wheel or trackpad scroll as the paging rules see it. Deltas are in
/// points for precise scrolling and in lines for a classic wheel; positive
/// moves the content right/down.
struct LauncherScroll {
    enum Phase : int {
        noPhase = 0,
        began = 1 << 0,
        stationary = 1 << 1,
        changed = 1 << 2,
        ended = 1 << 3,
        cancelled = 1 << 4,
        mayBegin = 1 << 5,
    };
    double dx = 0;
    double dy = 0;
    bool precise = false;
    int phase = noPhase;
    int momentumPhase = noPhase;
    /// Seconds, on any steady clock.
    double time = 0;
};

/// Turns Qt wheel events into `LauncherScroll`s. X11 reports no phases for
/// smooth scrolling: a precise scroll begins with the first event after a
/// quiet gap and ends `kQuietSeconds` after the last, on a single-shot
/// timer that delivers the end through `ended`.
class WheelPhases : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 100;

    explicit WheelPhases(std::function<void(const LauncherScroll&)> ended,
                         QObject* parent = nullptr);

    /// The scroll of a Qt wheel event, with the phase this adapter keeps.
    LauncherScroll convert(const QWheelEvent& event);
    /// The same from raw values: `pixel` deltas (points, zero when the
    /// device gives none) and `angle` deltas (eighths of a degree), with a
    /// time stamp in seconds and whether the device is a touchpad.
    LauncherScroll convert(QPointF pixel, QPointF angle, double time, bool touchpad,
                           int qtPhase = 0);
    /// The pending end of a precise scroll.
    QTimer& quietTimer() const { return *quiet_; }
    /// Ends the precise scroll under way (what the quiet timer runs).
    void finish();

private:
    std::function<void(const LauncherScroll&)> ended_;
    QTimer* quiet_;
    bool inGesture_ = false;
    double lastTime_ = 0;
};

} // namespace velmora
