#include "system/SpotlightIndex.h"

#include "app/Grid.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Log.h"
#include "core/grid/FolderEntity.h"
#include "core/workspaces/WorkspaceEntity.h"
#include "platform/Platform.h"
#include "platform/SearchIndex.h"

#include <QTimer>

namespace velmora {

SpotlightIndex& SpotlightIndex::shared() {
    return Shared<SpotlightIndex>::getOrMake();
}

SpotlightIndex::SpotlightIndex() : work_(new QTimer(this)) {
    work_->setSingleShot(true);
    work_->setInterval(kDelayMs);
    connect(work_, &QTimer::timeout, this, [this] { reindex(); });
    Settings::shared().onApply({Prefs::Key::spotlight}, this, &SpotlightIndex::update);
}

SpotlightIndex::~SpotlightIndex() = default;

void SpotlightIndex::update() {
    work_->start();
}

void SpotlightIndex::setIndexed(Counts counts) {
    if (indexed_ == counts)
        return;
    indexed_ = counts;
    emit indexedChanged();
}

namespace {

/// What a warning names when the workspaces' or the folders' call failed.
const char* bothOrOne(bool workspacesDone, bool foldersDone) {
    if (!workspacesDone && !foldersDone)
        return "workspaces and folders";
    return workspacesDone ? "folders" : "workspaces";
}

} // namespace

void SpotlightIndex::reindex() {
    SearchIndex& index = Platform::get<SearchIndex>();
    if (!index.isIndexingAvailable())
        return;
    // Everything goes first, so that a workspace or folder removed from the
    // model, or the setting turned off, leaves no record behind. A failure
    // leaves old records that the next run removes again.
    const bool workspacesGone = index.deleteAll(SearchableItem::Type::workspace);
    const bool foldersGone = index.deleteAll(SearchableItem::Type::folder);
    if (!workspacesGone || !foldersGone)
        qCWarning(logSearch, "the desktop's search kept old records of %s",
                  bothOrOne(workspacesGone, foldersGone));
    const WorkspaceLibrary& library = WorkspaceLibrary::shared();
    const Grid& grid = Grid::shared();
    if (!Settings::shared().prefs().spotlight) {
        setIndexed({});
        return;
    }
    QList<SearchableItem> workspaces;
    for (const Workspace& workspace : library.workspaces())
        workspaces.append(WorkspaceEntity::of(workspace).searchableItem());
    QList<SearchableItem> folders;
    for (const FolderEntity& folder : FolderEntity::of(grid.board()))
        folders.append(folder.searchableItem());
    // The counts say what the desktop's search can find: a list the index
    // did not take counts as none.
    const bool workspacesTaken = index.index(workspaces);
    const bool foldersTaken = index.index(folders);
    if (!workspacesTaken || !foldersTaken)
        qCWarning(logSearch, "the desktop's search did not take the %s",
                  bothOrOne(workspacesTaken, foldersTaken));
    setIndexed(
        {workspacesTaken ? int(workspaces.size()) : 0, foldersTaken ? int(folders.size()) : 0});
}

} // namespace velmora
