#include "smart/ShakeTrigger.h"

#include "app/Navigation.h"
#include "app/Settings.h"
#include "platform/Platform.h"
#include "platform/PointerMotion.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

#include <chrono>

namespace velmora {

ShakeTrigger& ShakeTrigger::shared() {
    return Shared<ShakeTrigger>::getOrMake();
}

ShakeTrigger::ShakeTrigger()
    : uptime_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {
    Settings::shared().onApply({Prefs::Key::shakeToOpen, Prefs::Key::shakeSensitivity}, this,
                               &ShakeTrigger::update);
}

ShakeTrigger::~ShakeTrigger() {
    removeMonitors();
}

void ShakeTrigger::removeMonitors() {
    if (pointer_ && pointerToken_)
        pointer_->removeObserver(pointerToken_);
    pointer_.reset();
    pointerToken_ = 0;
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    filtering_ = false;
}

int ShakeTrigger::monitorCount() const {
    return (pointerToken_ ? 1 : 0) + (filtering_ ? 1 : 0);
}

void ShakeTrigger::update() {
    removeMonitors();
    const Prefs& prefs = Settings::shared().prefs();
    if (!prefs.shakeToOpen)
        return; // the detector keeps its state but is fed no more
    detector_ = ShakeDetector(prefs.shakeSensitivity);

    // Motion anywhere on the desktop. A movement with a button held is a
    // drag and is not fed.
    if (std::shared_ptr<PointerMotion> pointer = Platform::find<PointerMotion>()) {
        QPointer<ShakeTrigger> self(this);
        PointerMotion* raw = pointer.get();
        pointerToken_ = pointer->observe([self, raw](const QPointF& location) {
            if (self && !raw->buttonHeld())
                self->moved(location);
        });
        if (pointerToken_)
            pointer_ = std::move(pointer);
    }
    // Motion over the app's own windows.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        filtering_ = true;
    }
}

bool ShakeTrigger::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only x counts, which is the same in both coordinate systems.
        if (mouse->buttons() == Qt::NoButton)
            moved(mouse->globalPosition());
    }
    return false; // passed on unchanged
}

void ShakeTrigger::moved(const QPointF& location) {
    if (!detector_.feed(location.x(), location.y(), uptime_()))
        return;
    ++fired_;
    Navigation& navigation = Navigation::shared();
    // A shake never hides the launcher.
    if (!navigation.launcherShown())
        navigation.showLauncher();
}

} // namespace velmora
