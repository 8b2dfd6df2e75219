/*
 * Shows a sidebar of tabs beside the view of the selected one, and swaps that view when the
 * selection changes. Clicks and calls to setTab both end in the same place: the sidebar's current
 * row drives the change, and its signal leads back to setTab, which builds the new view and drops
 * the old one. The row number, the tab's integer value and tab_ have to agree, and current_ is the
 * view held in the detail layout.
 */
#include "settings/SettingsView.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/ModelCommands.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Enumeration.h"
#include "settings/AboutTab.h"
#include "settings/AppsTab.h"
#include "settings/BackupTab.h"
#include "settings/GeneralTab.h"
#include "settings/LookTab.h"
#include "settings/OpeningTab.h"
#include "settings/SmartTab.h"
#include "settings/WorkspacesTab.h"
#include "ui/Appearance.h"
#include "ui/Sidebar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

QString SettingsView::title(SettingsTab tab) {
    return Enumeration::title(tab);
}

QString SettingsView::rawValue(SettingsTab tab) {
    return Enumeration::rawValue(tab);
}

std::optional<SettingsTab> SettingsView::fromRawValue(const QString& text) {
    return Enumeration::fromRawValue<SettingsTab>(text);
}

QString SettingsView::symbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("gearshape");
    case SettingsTab::opening:
        return QStringLiteral("keyboard");
    case SettingsTab::look:
        return QStringLiteral("paintbrush");
    case SettingsTab::apps:
        return QStringLiteral("square.grid.3x3");
    case SettingsTab::workspaces:
        return QStringLiteral("rectangle.3.group");
    case SettingsTab::smart:
        return QStringLiteral("sparkles");
    case SettingsTab::backup:
        return QStringLiteral("clock.arrow.circlepath");
    case SettingsTab::about:
        return QStringLiteral("info.circle");
    }
    return {};
}

QWidget* SettingsView::makeTab(SettingsTab tab) {
    Settings& settings = Settings::shared();
    switch (tab) {
    case SettingsTab::general:
        return new GeneralTab(settings, Grid::shared(), Navigation::shared(),
                              ModelCommands::shared());
    case SettingsTab::opening:
        return new OpeningTab(settings);
    case SettingsTab::look:
        return new LookTab(settings, ModelCommands::shared());
    case SettingsTab::apps:
        return new AppsTab(settings, AppCatalog::shared(), Grid::shared(), Navigation::shared());
    case SettingsTab::workspaces:
        return new WorkspacesTab(settings, AppCatalog::shared(), WorkspaceLibrary::shared(),
                                 Navigation::shared());
    case SettingsTab::smart:
        return new SmartTab(settings, Grid::shared(), WorkspaceLibrary::shared(),
                            Navigation::shared());
    case SettingsTab::backup:
        return new BackupTab(settings, Grid::shared(), ModelCommands::shared());
    case SettingsTab::about:
        return new AboutTab;
    }
    // Reached only by a value outside the cases above; the callers here put the result straight
    // into a layout, so it is an empty widget and not null.
    return new QWidget;
}

SettingsView::SettingsView(std::optional<SettingsTab> requestedTab, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sidebar_ = new Sidebar;
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setFixedWidth(kSidebarWidth);
    sidebar_->setSpacing(1);
    const QColor symbolColour = palette().color(QPalette::Highlight);
    // Rows are converted to tabs and back by plain casts below, so allCases has to yield the tabs
    // in the order of their values, starting at 0.
    for (const SettingsTab t : Enumeration::allCases<SettingsTab>()) {
        auto* item = new QListWidgetItem(Sidebar::symbolIcon(symbol(t), symbolColour), title(t));
        item->setData(Qt::UserRole, int(t));
        sidebar_->addItem(item);
    }
    layout->addWidget(sidebar_);

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("detail"));
    detail->setMinimumSize(520, 520);
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detail, 1);

    tab_ = requestedTab.value_or(SettingsTab::general);
    current_ = makeTab(tab_);
    detail_->addWidget(current_);
    // tab_ and current_ are set and the signal is not yet connected, so this first selection does
    // not build the tab a second time.
    sidebar_->setCurrentRow(int(tab_));
    // The list always has exactly one selected tab: a click on empty space
    // keeps the selection.
    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A negative row means that nothing is selected. Selecting the old row emits the signal
        // again, and setTab then returns at once because that tab is already shown.
        if (row < 0)
            sidebar_->setCurrentRow(int(tab_));
        else
            setTab(SettingsTab(row));
    });
}

// The view is built once even though this method can run nested. Called with a new tab while row 0
// is current, it moves the row; the signal calls it again, and this inner call finds the row right
// and swaps the views. Back in the outer call, tab equals tab_, so it returns. After a click the
// row has already moved and there is no nested call.
void SettingsView::setTab(SettingsTab tab) {
    if (sidebar_->currentRow() != int(tab))
        sidebar_->setCurrentRow(int(tab)); // comes back here through the signal
    if (tab == tab_ && current_)
        return;
    tab_ = tab;
    QWidget* next = makeTab(tab);
    if (current_) {
        detail_->replaceWidget(current_, next);
        current_->hide();
        // Deferred so that a handler still running inside the old view can finish before the view
        // is destroyed.
        current_->deleteLater();
    } else {
        detail_->addWidget(next);
    }
    current_ = next;
}

void SettingsView::request(std::optional<SettingsTab> tab) {
    if (tab)
        setTab(*tab);
}

} // namespace velmora
