/*
 * Fills the grid area with a symbol, a title, a note and action buttons when there is nothing to
 * show, and offers the ways out that fit the cause. The constructor builds the fixed labels and an
 * empty button row once; refresh() then sets the texts and rebuilds the buttons for one of two
 * forms, chosen by showsNarrowedForm(). The widget keeps no copy of the grid's state: signals from
 * the grid and the workspaces call refresh(), which asks both again. A click acts on the grid or
 * opens the settings and leaves this widget's own labels alone.
 */
#include "launcher/grid/EmptyGrid.h"

#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "ui/BrandButton.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include "core/base/Localized.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Empties a layout that holds only widgets and spacers. takeAt() hands each item over to the
// caller, so the loop ends when it returns null.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A spacer item has no widget. Deletion is deferred because a refresh can be set off by
        // the click of one of these very buttons, which must outlive its own signal.
        if (QWidget* w = item->widget())
            w->deleteLater();
        // Deleting the item leaves its widget alone, hence the separate deleteLater().
        delete item;
    }
}
} // namespace

EmptyGrid::EmptyGrid(Grid& grid, WorkspaceLibrary& workspaces, Navigation& navigation,
                     QWidget* parent)
    : QWidget(parent), grid_(grid), workspaces_(workspaces), navigation_(navigation) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    symbol_ = new QLabel(this);
    symbol_->setFont(Symbols::font(36));
    symbol_->setAlignment(Qt::AlignCenter);
    symbol_->setStyleSheet(QStringLiteral("color: white;"));
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 600;"));
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    // refresh() computes the note's height from this width, so it has to be fixed before the first
    // refresh().
    note_->setFixedWidth(420);
    note_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); font-size: 16px;"));
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(note_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(10);
    column->addLayout(buttons_);
    column->addStretch(1);

    connect(&grid_, &Grid::focusFilterChanged, this, &EmptyGrid::refresh);
    connect(&workspaces_, &WorkspaceLibrary::activeWorkspaceChanged, this, &EmptyGrid::refresh);
    // One loop can take both signals only because their member pointer types are identical.
    for (auto signal : {&Grid::showAllAppsChanged, &Grid::boardChanged})
        connect(&grid_, signal, this, &EmptyGrid::refresh);
    refresh();
}

// Stays true while all apps are shown: with a filter set and "Show all apps" on, this returns true
// but showsNarrowedForm() returns false.
bool EmptyGrid::narrowed() const {
    return grid_.focusFilter().has_value() || workspaces_.activeWorkspace().has_value();
}

bool EmptyGrid::showsNarrowedForm() const {
    // Once "Show all apps" is on, the filter no longer narrows anything: an
    // empty grid then is an empty board and gets that form's ways out.
    return narrowed() && !grid_.showAllApps();
}

QString EmptyGrid::title() const {
    return title_->text();
}

void EmptyGrid::refresh() {
    clearLayout(buttons_);
    // clearLayout() took the stretches away too. One goes in before the buttons and one after,
    // which keeps the row centred.
    buttons_->addStretch(1);
    if (showsNarrowedForm()) {
        symbol_->setText(Symbols::materialName(QStringLiteral("moon.zzz")));
        title_->setText(localized("Nothing to show right now"));
        note_->setText(localized("Your Focus filter or workspace hides every app."));
        auto* show = new BrandButton(localized("Show all apps"), this);
        show->setObjectName(QStringLiteral("showAllApps"));
        show->setSymbol(QStringLiteral("square.grid.3x3"));
        show->setToolTip(QStringLiteral("Ctrl+0"));
        connect(show, &QAbstractButton::clicked, this, [this] { grid_.setShowAllApps(true); });
        buttons_->addWidget(show);
    } else {
        symbol_->setText(Symbols::materialName(QStringLiteral("square.grid.3x3")));
        title_->setText(localized("No apps on the grid"));
        note_->setText(
            localized("Sort your apps back in, or restore an earlier layout from Settings "
                      "\u203A Backup & History."));
        auto* sort = new BrandButton(localized("Sort into folders by category"), this);
        sort->setObjectName(QStringLiteral("sortIntoFolders"));
        connect(sort, &QAbstractButton::clicked, this, [this] { grid_.autoFolders(); });
        auto* history = new SecondaryButton(localized("Layout history\u2026"), this);
        history->setObjectName(QStringLiteral("layoutHistory"));
        history->matchHeight(*sort);
        connect(history, &QAbstractButton::clicked, this,
                [this] { navigation_.openSettings(SettingsTab::backup); });
        buttons_->addWidget(sort);
        buttons_->addWidget(history);
    }
    buttons_->addStretch(1);
    // A wrapped note is as tall as its lines at its width, not cut to the
    // height of one guessed width, and measured in its own font: the style
    // sheet's larger size applies only once the label is polished.
    note_->ensurePolished();
    // Has to follow setText(), since the two forms' notes differ in length and the height fixed
    // for the previous one would stay.
    note_->setFixedHeight(note_->heightForWidth(note_->width()));
}

} // namespace velmora
