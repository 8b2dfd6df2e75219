#include "launcher/grid/WorkspaceChip.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "ui/Brand.h"
#include "ui/PressStyle.h"
#include "ui/Symbols.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

QFont semibold(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(QFont::DemiBold);
    return f;
}

constexpr int kChipText = 12;
constexpr int kChipSymbol = 13;
constexpr int kSymbolGap = 5;
} // namespace

WorkspaceChip::WorkspaceChip(AppModel& model, const Workspace& workspace, int position,
                             QWidget* parent)
    : QAbstractButton(parent), model_(model), workspace_(workspace), press_(new PressStyle(this)) {
    setText(workspace_.name);
    setFont(semibold(font(), kChipText));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(plainTooltip(tooltip(workspace_.name, position)));
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this,
            [this] { model_.open(workspace_, std::nullopt); });
}

QString WorkspaceChip::tooltip(const QString& name, int position) {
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
    return model_.activeWorkspace() == workspace_.id;
}

std::unique_ptr<QMenu> WorkspaceChip::contextMenu() {
    auto menu = std::make_unique<QMenu>();
    const QUuid id = workspace_.id;
    AppModel* model = &model_;
    menu->addAction(localized("Edit workspace\u2026"), menu.get(),
                    [model, id] { model->openWorkspaces(id); });
    return menu;
}

QSize WorkspaceChip::sizeHint() const {
    const QFontMetrics metrics(font());
    const int content = kChipSymbol + kSymbolGap + metrics.horizontalAdvance(text());
    return {content + 24, std::max(metrics.height(), kChipSymbol) + 12};
}

void WorkspaceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    press_->transform(p, box);
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted() ? Brand::accent() : QColor(255, 255, 255, 31)); // 0.12
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF symbol(12, (height() - kChipSymbol) / 2.0, kChipSymbol, kChipSymbol);
    Symbols::paint(p, symbol, workspace_.symbol, Qt::white, kChipSymbol);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRectF(symbol.right() + kSymbolGap, 0, width(), height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

void WorkspaceChip::contextMenuEvent(QContextMenuEvent* event) {
    const auto menu = contextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

} // namespace velmora
