#include "launcher/grid/WorkspaceBar.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "launcher/grid/AllAppsToggle.h"
#include "launcher/grid/NewWorkspaceButton.h"
#include "launcher/grid/SessionChip.h"
#include "launcher/grid/WorkspaceChip.h"
#include "ui/Fonts.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velmora {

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

    session_ = new SessionChip(model_.workspaceLibrary(), this);
    allApps_ = new AllAppsToggle(this);
    connect(allApps_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.setShowAllApps(on); });
    new_ = new NewWorkspaceButton(this);
    connect(new_, &QAbstractButton::clicked, this, [this] { model_.openWorkspaces(std::nullopt); });

    for (auto signal : {&AppModel::workspacesChanged, &AppModel::activeWorkspaceChanged})
        connect(&model_, signal, this, &WorkspaceBar::refresh);
    for (auto signal : {&Grid::focusFilterChanged, &Grid::showAllAppsChanged})
        connect(&Grid::of(model_), signal, this, &WorkspaceBar::refresh);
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
            chips_.append(new WorkspaceChip(model_.workspaceLibrary(), model_.navigation(),
                                            shown[i], int(i), this));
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
