#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QString>

namespace velmora {

class TileGrid;

/// What assistive technologies see of a tile grid: a list whose children
/// are the cells laid out now, each a button named by its spoken title
/// ("Open Mail", "Folder Work, 3 apps") that can be pressed. The widget
/// itself paints the cells, so the children are interfaces without objects,
/// kept by tile id for as long as the grid lives.
class TileGridAccessible : public QAccessibleWidget {
public:
    explicit TileGridAccessible(TileGrid* grid);
    ~TileGridAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    /// The factory Qt asks for the interface of a widget; installed once.
    static void installFactory();

private:
    TileGrid* grid() const;
    QAccessibleInterface* childFor(const QString& tileId) const;

    mutable QHash<QString, QAccessible::Id> children_;
};

/// One cell of a tile grid, found again by its tile id on every question,
/// so it follows the cell as the grid lays its tiles out anew.
class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(TileGrid* grid, QString tileId);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const QString& tileId() const { return tileId_; }

private:
    QPointer<TileGrid> grid_;
    QString tileId_;
};

} // namespace velmora
