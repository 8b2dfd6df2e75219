/*
 * Shows one workspace as a clickable chip and supplies the static helpers that measure and paint
 * any chip of the bar. The constructor copies the workspace and fixes the size from its name, so a
 * chip does not follow later edits; the bar replaces it instead. Only the highlight is live, asked
 * from the library at each paint.
 */
#include "launcher/grid/WorkspaceChip.h"

#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "ui/Brand.h"
#include "ui/Fonts.h"
#include "ui/PressStyle.h"
#include "ui/RowPainter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr int kChipText = 12;
constexpr int kChipSymbol = 13;
constexpr int kSymbolGap = 5;
} // namespace

WorkspaceChip::WorkspaceChip(WorkspaceLibrary& workspaces, Navigation& navigation,
                             const Workspace& workspace, int position, QWidget* parent)
    : QAbstractButton(parent), workspaces_(workspaces), navigation_(navigation),
      workspace_(workspace), press_(new PressStyle(this)) {
    // Text and font come before `setFixedSize`, because `sizeHint` measures both.
    setText(workspace_.name);
    setFont(chipFont(font()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(plainTooltip(tooltip(workspace_.name, position)));
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this,
            [this] { workspaces_.open(workspace_, std::nullopt); });
}

QString WorkspaceChip::tooltip(const QString& name, int position) {
    // Position 0 gives Ctrl+1 and position 8 gives Ctrl+9; position 9 and any negative one get the
    // text without a key.
    if (position >= 0 && position < 9)
        return Localized::text(QStringLiteral("Open %1 (Ctrl+%2)")).arg(name).arg(position + 1);
    return Localized::text(QStringLiteral("Open %1")).arg(name);
}

QString WorkspaceChip::plainTooltip(const QString& text) {
    // Tooltips take rich text when it looks like markup; a workspace name
    // is the user's and is shown as written, so it is escaped inside a
    // paragraph that is always read as rich text.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

bool WorkspaceChip::highlighted() const {
    // With no workspace open the optional is empty and equals no id, so no chip is highlighted.
    return workspaces_.activeWorkspace() == workspace_.id;
}

std::unique_ptr<QMenu> WorkspaceChip::contextMenu() {
    auto menu = std::make_unique<QMenu>();
    // The action captures the id and the navigation, not the chip, so it does not depend on this
    // widget when it runs.
    const QUuid id = workspace_.id;
    Navigation* navigation = &navigation_;
    menu->addAction(localized("Edit workspace\u2026"), menu.get(),
                    [navigation, id] { navigation->openWorkspaces(id); });
    return menu;
}

QFont WorkspaceChip::chipFont(const QFont& base) {
    return semibold(base, kChipText);
}

QSize WorkspaceChip::chipSize(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    const int content = kChipSymbol + kSymbolGap + metrics.horizontalAdvance(text);
    // The 24 is the 12 that `paintChip` insets on each side, so the two must change together. A
    // name 60 wide gives 13 + 5 + 60 + 24 = 102; a font 15 high gives 15 + 12 = 27.
    return {content + 24, std::max(metrics.height(), kChipSymbol) + 12};
}

void WorkspaceChip::paintChip(QPainter& painter, const QRectF& rect, PressStyle* press,
                              const QString& symbol, const QString& text, const QFont& font,
                              bool on) {
    RowPainter chip(painter, rect, press);
    chip.fill(on ? Brand::accent() : QColor(255, 255, 255, 31), -1); // 0.12
    // Comes after the fill, so the background covers the whole chip and only the symbol and text
    // move inwards.
    chip.inset(12, 0);
    chip.leadingSymbol(symbol, Qt::white, kChipSymbol, kChipSymbol, kSymbolGap);
    // The chip is as wide as its name: nothing to elide.
    chip.text(text, font, Qt::white, Qt::AlignLeft, Qt::ElideNone);
}

QSize WorkspaceChip::sizeHint() const {
    return chipSize(font(), text());
}

void WorkspaceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintChip(p, QRectF(rect()), press_, workspace_.symbol, text(), font(), highlighted());
}

void WorkspaceChip::contextMenuEvent(QContextMenuEvent* event) {
    const auto menu = contextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace velmora
