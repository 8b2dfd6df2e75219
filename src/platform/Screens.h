#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

namespace velmora {

/// The displays and the pointer. Frames use the bottom-left-origin screen
/// coordinates of the launcher's design: the first screen (the one with the
/// menu bar) has its origin at (0, 0) and y grows upwards.
class Screens {
public:
    struct Screen {
        QString name;        ///< the display's name (maker and model, else its connector)
        QRectF frame;        ///< the whole display
        QRectF visibleFrame; ///< without the menu bar and the Dock
        bool operator==(const Screen&) const = default;
    };

    virtual ~Screens() = default;
    /// Every display, the first one holding the menu bar; empty when none.
    virtual QList<Screen> screens() const = 0;
    /// Index into `screens()` of the main display (the one with the key
    /// window), or -1 when there is none.
    virtual int mainScreen() const = 0;
    /// The pointer location in the same coordinates.
    virtual QPointF pointer() const = 0;

    /// Calls `changed` on the main thread after a display was connected or
    /// disconnected. Gives a token for `removeScreensObserver`.
    virtual int observeScreens(std::function<void()> changed) = 0;
    virtual void removeScreensObserver(int token) = 0;
};

} // namespace velmora
