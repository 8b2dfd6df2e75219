/*
 * Looks through the top-level widgets only when the application object is a QApplication; under a
 * core or plain GUI application it returns at once.
 */
#include "platform/local/LocalAppActivation.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

void LocalAppActivation::activate() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !(widget->windowFlags() & Qt::ToolTip)) {
            widget->raise();
            widget->activateWindow();
        }
    }
}

} // namespace velmora
