#include "launcher/grid/WorkspaceBar.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "launcher/grid/SessionChip.h"
#include "ui/Brand.h"
#include "ui/PressStyle.h"
#include "ui/Symbols.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {
QString localized(const char* text) {
    return Localized::text(QString::fromUtf8(text));
}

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

// ----- WorkspaceChip ---------------------------------------------------------------------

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

// ----- AllAppsToggle ---------------------------------------------------------------------

AllAppsToggle::AllAppsToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setText(localized("All apps"));
    setToolTip(QStringLiteral("Ctrl+0"));
    setFont(semibold(font(), 11));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize AllAppsToggle::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 18, metrics.height() + 8};
}

void AllAppsToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isChecked() ? Brand::accent() : QColor(255, 255, 255, 38);
    if (isDown())
        fill = fill.darker(120);
    p.setPen(QPen(QColor(255, 255, 255, isChecked() ? 0 : 40), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 6, 6);
    p.setPen(QColor(255, 255, 255, isChecked() ? 255 : 220));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ----- NewWorkspaceButton ----------------------------------------------------------------

NewWorkspaceButton::NewWorkspaceButton(QWidget* parent) : QAbstractButton(parent) {
    const QString label = localized("New workspace");
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(28, 28);
}

bool NewWorkspaceButton::hitButton(const QPoint& pos) const {
    // The whole circle takes clicks, the corners outside it do not.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return std::hypot(d.x(), d.y()) <= 14;
}

void NewWorkspaceButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, isDown() ? 46 : 26)); // white at 0.10
    p.drawEllipse(QRectF(rect()));
    Symbols::paint(p, QRectF(rect()), QStringLiteral("plus"), QColor(255, 255, 255, 179), 12);
}

// ----- WorkspaceBar ----------------------------------------------------------------------

WorkspaceBar::WorkspaceBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);

    focus_ = new QWidget(this);
    focus_->setToolTip(localized("Your Focus chose what velmora shows. Ctrl+0 shows everything."));
    auto* focusRow = new QHBoxLayout(focus_);
    focusRow->setContentsMargins(0, 0, 0, 0);
    focusRow->setSpacing(4);
    auto* moon = new QLabel(Symbols::materialName(QStringLiteral("moon.fill")), focus_);
    moon->setFont(Symbols::font(12));
    moon->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7);"));
    focusText_ = new QLabel(focus_);
    focusText_->setTextFormat(Qt::PlainText);
    focusText_->setFont(semibold(font(), 11));
    focusText_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7);"));
    focusRow->addWidget(moon);
    focusRow->addWidget(focusText_);

    session_ = new SessionChip(model_, this);
    allApps_ = new AllAppsToggle(this);
    connect(allApps_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.setShowAllApps(on); });
    new_ = new NewWorkspaceButton(this);
    connect(new_, &QAbstractButton::clicked, this, [this] { model_.openWorkspaces(std::nullopt); });

    for (auto signal : {&AppModel::workspacesChanged, &AppModel::activeWorkspaceChanged,
                        &AppModel::focusFilterChanged, &AppModel::showAllAppsChanged})
        connect(&model_, signal, this, &WorkspaceBar::refresh);
    refresh();
}

bool WorkspaceBar::offersAllApps(const AppModel& model) {
    if (model.focusFilter())
        return true;
    const auto& active = model.activeWorkspace();
    if (!active)
        return false;
    for (const Workspace& workspace : model.workspaces())
        if (workspace.id == *active)
            return workspace.focusGrid;
    return false;
}

QString WorkspaceBar::focusText() const {
    return focus_->isHidden() ? QString() : focusText_->text();
}

void WorkspaceBar::refresh() {
    const QList<Workspace> shown = model_.shownWorkspaces();
    bool same = shown.size() == chips_.size();
    for (qsizetype i = 0; same && i < shown.size(); ++i)
        same = chips_[i]->workspace() == shown[i];
    if (!same) {
        // A chip's own click can lead here (opening a workspace): the old
        // chips go once that click is over.
        for (WorkspaceChip* chip : std::as_const(chips_)) {
            chip->hide();
            chip->deleteLater();
        }
        chips_.clear();
        for (qsizetype i = 0; i < shown.size(); ++i)
            chips_.append(new WorkspaceChip(model_, shown[i], int(i), this));
    }
    while (QLayoutItem* item = row_->takeAt(0))
        delete item; // the widgets stay
    row_->addWidget(focus_);
    for (WorkspaceChip* chip : std::as_const(chips_)) {
        row_->addWidget(chip);
        chip->show();
        chip->update();
    }
    row_->addWidget(session_);
    row_->addWidget(allApps_);
    row_->addWidget(new_);

    const bool filter = model_.focusFilter().has_value();
    focusText_->setText(model_.showAllApps() ? localized("Focus filter paused")
                                             : localized("Focus filter"));
    focus_->setVisible(filter);
    session_->setVisible(model_.activeWorkspace().has_value());
    session_->refresh();
    allApps_->setVisible(offersAllApps(model_));
    allApps_->setChecked(model_.showAllApps());
    updateGeometry();
}

} // namespace velmora
