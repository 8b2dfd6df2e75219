#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora::test {

/// Drives every Qt animation of the process by hand while it lives: time
/// moves only when the test calls `advance`, so a motion can be checked at
/// any moment without waiting for it.
class ManualAnimationDriver : public QAnimationDriver {
public:
    ManualAnimationDriver() {
        install();
        // Qt lets an animation that starts soon after others in the process
        // begin up to 50 ms of real time late; with the driver running from
        // here on, every animation starts at the moment this clock shows. A
        // moving animation keeps it running: one that only pauses would hand
        // the time over to a real timer of Qt's, and real time would leak
        // into the next animation started.
        awake_.setStartValue(0.0);
        awake_.setEndValue(1.0);
        awake_.setDuration(1000);
        awake_.setLoopCount(-1);
        awake_.start();
        advance(0);
    }
    ~ManualAnimationDriver() override {
        awake_.stop();
        uninstall();
    }

    /// Qt reads this as the time since the driver started, not a clock.
    qint64 elapsed() const override { return isRunning() ? now_ - origin_ : 0; }

    /// Moves time on by `ms` milliseconds, in frames of at most 16 ms.
    /// Animations started since the last call join first: Qt starts their
    /// timing through two queued calls, the second posted by the first.
    void advance(int ms) {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            if (isRunning())
                QAnimationDriver::advance(); // a frame at the same moment
        }
        while (ms > 0) {
            const int step = std::min(ms, 16);
            now_ += step;
            ms -= step;
            QAnimationDriver::advance();
        }
    }

protected:
    void start() override {
        origin_ = now_;
        QAnimationDriver::start();
    }

private:
    qint64 now_ = 0;
    qint64 origin_ = 0;
    QVariantAnimation awake_;
};

} // namespace velmora::test
