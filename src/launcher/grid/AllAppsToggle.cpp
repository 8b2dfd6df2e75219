/*
 * Draws a checkable button as a workspace chip, leaving its font, size and painting to
 * `WorkspaceChip` so that it matches the chips beside it.
 */
#include "launcher/grid/AllAppsToggle.h"

#include "core/base/Localized.h"
#include "launcher/grid/WorkspaceChip.h"
#include "ui/PressStyle.h"

#include <QPainter>

namespace velmora {

AllAppsToggle::AllAppsToggle(QWidget* parent)
    : QAbstractButton(parent), press_(new PressStyle(this)) {
    setCheckable(true);
    setText(localized("All apps"));
    setToolTip(localized("Ctrl") + QStringLiteral("+0"));
    setFont(WorkspaceChip::chipFont(font()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Comes after the text and font are set, because `sizeHint` measures both; a later change of
    // either would not resize the button.
    setFixedSize(sizeHint());
}

QSize AllAppsToggle::sizeHint() const {
    return WorkspaceChip::chipSize(font(), text());
}

void AllAppsToggle::paintEvent(QPaintEvent*) {
    // A chip like the workspaces' beside it, accent-filled while on.
    QPainter p(this);
    WorkspaceChip::paintChip(p, QRectF(rect()), press_, QStringLiteral("square.grid.3x3"), text(),
                             font(), isChecked());
}

} // namespace velmora
