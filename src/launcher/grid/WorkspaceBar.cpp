/*
 * Lays out the bar's row and keeps it in step with the grid and the workspace library. The
 * constructor builds the fixed widgets once and connects the change signals of both sources to
 * `refresh`, which does the updating: it replaces the workspace chips only when the offered list
 * differs, fills the row again in order and decides what is visible. Clicks go the other way, from
 * the buttons to the grid or to navigation.
 */
#include "launcher/grid/WorkspaceBar.h"

#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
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

WorkspaceBar::WorkspaceBar(Grid& grid, WorkspaceLibrary& workspaces, Navigation& navigation,
                           QWidget* parent)
    : QWidget(parent), grid_(grid), workspaces_(workspaces), navigation_(navigation) {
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

    session_ = new SessionChip(workspaces_, this);
    allApps_ = new AllAppsToggle(this);
    // `clicked` carries the new checked state. `refresh` writes the state back with `setChecked`,
    // which emits `toggled` but not `clicked`, so the two cannot call each other in a circle.
    connect(allApps_, &QAbstractButton::clicked, this,
            [this](bool on) { grid_.setShowAllApps(on); });
    new_ = new NewWorkspaceButton(this);
    connect(new_, &QAbstractButton::clicked, this,
            [this] { navigation_.openWorkspaces(std::nullopt); });

    // The signals of one loop must share a pointer type, so each sender class has its own loop.
    for (auto signal :
         {&WorkspaceLibrary::workspacesChanged, &WorkspaceLibrary::activeWorkspaceChanged})
        connect(&workspaces_, signal, this, &WorkspaceBar::refresh);
    for (auto signal : {&Grid::focusFilterChanged, &Grid::showAllAppsChanged})
        connect(&grid_, signal, this, &WorkspaceBar::refresh);
    refresh();
}

bool WorkspaceBar::offersAllApps(const Grid& grid, const WorkspaceLibrary& workspaces) {
    if (grid.focusFilter())
        return true;
    // The active workspace is known here only by its id, so its `focusGrid` is looked up in the
    // full list, not the shown one. An id that matches no entry offers nothing.
    const auto& active = workspaces.activeWorkspace();
    if (!active)
        return false;
    for (const Workspace& workspace : workspaces.workspaces())
        if (workspace.id == *active)
            return workspace.focusGrid;
    return false;
}

QString WorkspaceBar::focusText() const {
    // The label keeps its text while the chip is hidden, so visibility is asked first. `isHidden`
    // looks at the chip's own flag and so also answers before the bar itself is on screen.
    return focus_->isHidden() ? QString() : focusText_->text();
}

void WorkspaceBar::refresh() {
    const QList<Workspace> shown = workspaces_.shownWorkspaces();
    bool same = shown.size() == chips_.size();
    // Compares by position, so a mere reordering counts as a change and each chip's Ctrl number
    // stays right. With unequal sizes the loop never starts, which keeps `chips_[i]` in range.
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
            chips_.append(new WorkspaceChip(workspaces_, navigation_, shown[i], int(i), this));
    }
    while (QLayoutItem* item = row_->takeAt(0))
        delete item; // the widgets stay
    row_->addWidget(focus_);
    for (WorkspaceChip* chip : std::as_const(chips_)) {
        row_->addWidget(chip);
        // A child created after its parent was shown stays hidden until told to show.
        chip->show();
        // A kept chip reads whether it is the open workspace only while painting, so a change of
        // the active one needs this repaint.
        chip->update();
    }
    row_->addWidget(session_);
    row_->addWidget(allApps_);
    row_->addWidget(new_);

    const bool filter = grid_.focusFilter().has_value();
    focusText_->setText(grid_.showAllApps() ? localized("Focus filter paused")
                                            : localized("Focus filter"));
    focus_->setVisible(filter);
    session_->setVisible(workspaces_.activeWorkspace().has_value());
    session_->refresh();
    allApps_->setVisible(offersAllApps(grid_, workspaces_));
    allApps_->setChecked(grid_.showAllApps());
    updateGeometry();
}

} // namespace velmora
