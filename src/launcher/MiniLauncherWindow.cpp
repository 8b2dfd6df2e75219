/*
 * Hosts the mini launcher's view in a popup, with the backdrop as a sibling beneath it, outside
 * the layout, so `resizeEvent` must keep it as large as the window.
 */
#include "launcher/MiniLauncherWindow.h"

#include "launcher/MiniLauncherView.h"
#include "ui/Appearance.h"
#include "ui/VisualEffect.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

MiniLauncherWindow::MiniLauncherWindow(std::function<void()> close)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    // Closing deletes the window, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The popover's backdrop is dark whatever the desktop's appearance.
    setPalette(Appearance::palette(true));
    backdrop_ = new VisualEffect(VisualEffect::Material::popover, this);
    view_ = new MiniLauncherView(std::move(close), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    backdrop_->lower();
}

void MiniLauncherWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    backdrop_->setGeometry(rect());
}

void MiniLauncherWindow::open(const QPoint& topLeft) {
    layout()->activate();
    adjustSize();
    move(topLeft);
    // Needs the final size from `adjustSize`, and comes before `show` so that the window is not in
    // its own backdrop.
    backdrop_->capture(QRect(topLeft, size()));
    show();
    activateWindow();
    view_->field()->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
