/*
 * Lists the model's workspaces by name, each row carrying its workspace's id, beside a placeholder
 * note that does not depend on the selection. The model's change signal refills the list. A
 * selection asked for from outside waits in a static field until the view is first shown or
 * takeRequest() is called.
 */
#include "workspaces/WorkspacesView.h"

#include "app/AppModel.h"
#include "core/base/Localized.h"
#include "ui/PlaceholderView.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace velmora {

WorkspacesView::WorkspacesView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(820, 600);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_ = new QListWidget;
    list_->setFixedWidth(220);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);
    layout->addWidget(
        new PlaceholderView(QStringLiteral("rectangle.3.group"),
                            Localized::text(QStringLiteral("Workspaces")),
                            Localized::text(QStringLiteral(
                                "Editing workspaces is not available in this version yet.")),
                            {600, 600}, false),
        1);
    reload();
    connect(&AppModel::shared(), &AppModel::workspacesChanged, this, [this] { reload(); });
}

void WorkspacesView::reload() {
    // Clearing the list loses the selection, so the id is read first and looked up again after the
    // refill. A renamed or moved workspace stays selected; one that is gone leaves nothing
    // selected.
    const std::optional<QUuid> selected = selection();
    list_->clear();
    for (const Workspace& workspace : AppModel::shared().workspaces()) {
        auto* item = new QListWidgetItem(workspace.name, list_);
        item->setData(Qt::UserRole, workspace.id);
    }
    select(selected);
}

std::optional<QUuid> WorkspacesView::selection() const {
    const QList<QListWidgetItem*> items = list_->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return items.constFirst()->data(Qt::UserRole).toUuid();
}

void WorkspacesView::select(const std::optional<QUuid>& id) {
    list_->clearSelection();
    if (!id)
        return;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toUuid() == *id) {
            list_->setCurrentRow(i);
            return;
        }
}

void WorkspacesView::takeRequest() {
    if (!requestedSelection)
        return;
    const QUuid id = *requestedSelection;
    // Cleared before selecting, so a request is used up even when its id matches no row.
    requestedSelection.reset();
    select(id);
}

void WorkspacesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later showings stop here, so a request made after the first one needs a call of
    // takeRequest().
    if (shown_)
        return;
    shown_ = true;
    takeRequest();
}

} // namespace velmora
