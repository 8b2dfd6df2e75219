/*
 * Gives screen readers a list of buttons for a widget that paints its tiles itself. Qt gets the
 * list interface from the factory; the list creates a child when a tile is first asked for,
 * registers it with Qt and remembers it by tile id, so a new layout keeps the same child. Children
 * hold no position or text of their own but look their tile up in the grid at each question, and a
 * press is handed back to the grid.
 */
#include "launcher/grid/TileAccessible.h"

#include "launcher/grid/TileGrid.h"

#include <QWidget>

namespace velmora {

namespace {

// The cast accepts subclasses of the grid too. Null leaves any other object to Qt's remaining
// factories.
QAccessibleInterface* tileGridFactory(const QString&, QObject* object) {
    if (auto* grid = qobject_cast<TileGrid*>(object))
        return new TileGridAccessible(grid);
    return nullptr;
}

} // namespace

// ----- TileGridAccessible -------------------------------------------------------------

TileGridAccessible::TileGridAccessible(TileGrid* grid)
    : QAccessibleWidget(grid, QAccessible::List) {}

// The children have no QObject whose end would drop them from Qt's registry, so they are removed
// here by id.
TileGridAccessible::~TileGridAccessible() {
    for (const QAccessible::Id id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
}

void TileGridAccessible::installFactory() {
    // The static is initialised on the first call only, so the factory is registered once however
    // many grids call this.
    static const bool installed = [] {
        QAccessible::installFactory(tileGridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TileGrid* TileGridAccessible::grid() const {
    return static_cast<TileGrid*>(widget());
}

// Returns the registered child of the tile, or makes one. A remembered id whose interface Qt no
// longer knows is replaced under the same key.
QAccessibleInterface* TileGridAccessible::childFor(const QString& tileId) const {
    if (const auto it = children_.constFind(tileId); it != children_.constEnd())
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it))
            return known;
    auto* made = new TileAccessible(grid(), tileId);
    children_.insert(tileId, QAccessible::registerAccessibleInterface(made));
    return made;
}

int TileGridAccessible::childCount() const {
    return int(grid()->cells().size());
}

QAccessibleInterface* TileGridAccessible::child(int index) const {
    const QList<TileGrid::Cell> cells = grid()->cells();
    if (index < 0 || index >= cells.size())
        return nullptr;
    return childFor(cells.at(index).tile.id());
}

// The inverse of child(): matches by tile id, so the index follows the present layout. Null or a
// foreign interface fails the cast and gives -1.
int TileGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* tile = dynamic_cast<const TileAccessible*>(child);
    if (!tile)
        return -1;
    const QString& id = tile->tileId();
    const QList<TileGrid::Cell> cells = grid()->cells();
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).tile.id() == id)
            return i;
    return -1;
}

QAccessibleInterface* TileGridAccessible::childAt(int x, int y) const {
    // Qt asks in screen coordinates, while cells are laid out in those of the widget.
    const auto cell = grid()->cellAt(QPointF(grid()->mapFromGlobal(QPoint(x, y))));
    return cell ? childFor(cell->tile.id()) : nullptr;
}

// Reports the launcher's highlighted cell, not the widget holding Qt's keyboard focus.
QAccessibleInterface* TileGridAccessible::focusChild() const {
    for (const TileGrid::Cell& cell : grid()->cells())
        if (grid()->spoken(cell).highlighted)
            return childFor(cell.tile.id());
    return nullptr;
}

// ----- TileAccessible -------------------------------------------------------------------

TileAccessible::TileAccessible(TileGrid* grid, QString tileId)
    : grid_(grid), tileId_(std::move(tileId)) {}

// False once the grid is destroyed, which clears the QPointer, or the tile is no longer laid out.
bool TileAccessible::isValid() const {
    return grid_ && grid_->cellFor(tileId_).has_value();
}

QWindow* TileAccessible::window() const {
    return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TileAccessible::parent() const {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
}

QString TileAccessible::text(QAccessible::Text t) const {
    const auto cell = grid_ ? grid_->cellFor(tileId_) : std::nullopt;
    if (!cell)
        return {};
    switch (t) {
    case QAccessible::Name:
        return grid_->spoken(*cell).title;
    case QAccessible::Description:
        return grid_->spoken(*cell).description;
    default:
        return {};
    }
}

QRect TileAccessible::rect() const {
    const auto cell = grid_ ? grid_->cellFor(tileId_) : std::nullopt;
    if (!cell)
        return {};
    // Rounds outwards to cover the whole cell: from 10.4 to 50.2 becomes 10 to 51, a width of 41.
    const QRect local = cell->rect.toAlignedRect();
    return {grid_->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State TileAccessible::state() const {
    QAccessible::State s;
    const auto cell = grid_ ? grid_->cellFor(tileId_) : std::nullopt;
    if (!cell) {
        s.invalid = true;
        return s;
    }
    const TileGrid::Spoken spoken = grid_->spoken(*cell);
    s.focusable = true;
    // Only apps can be selected; a folder is focusable but not selectable.
    s.selectable = cell->tile.asApp() != nullptr;
    s.selected = spoken.selected;
    s.focused = spoken.highlighted;
    s.invisible = !grid_->isVisible();
    return s;
}

void* TileAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast to the action base must happen before the pointer becomes void*, since that base
    // lies at another address than the first one.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TileAccessible::actionNames() const {
    return {pressAction()};
}

// Looks the tile up at the moment of the press; an unknown action, a destroyed grid or a vanished
// tile does nothing.
void TileAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction() || !grid_)
        return;
    if (const auto cell = grid_->cellFor(tileId_))
        grid_->press(cell->tile);
}

} // namespace velmora
