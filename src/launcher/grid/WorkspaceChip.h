#pragma once

#include "core/workspaces/Workspace.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>

class QMenu;
class QPainter;

namespace velmora {

class Navigation;
class PressStyle;
class WorkspaceLibrary;

/// One offered workspace in the bar: its symbol and name on a capsule, the
/// accent colour while it is the open workspace. A click opens it untimed;
/// the context menu edits it.
class WorkspaceChip : public QAbstractButton {
    Q_OBJECT
public:
    WorkspaceChip(WorkspaceLibrary& workspaces, Navigation& navigation, const Workspace& workspace,
                  int position, QWidget* parent = nullptr);
    const Workspace& workspace() const { return workspace_; }
    /// The open workspace is this one.
    bool highlighted() const;
    /// The context menu, built and not shown: its one entry edits the
    /// workspace.
    std::unique_ptr<QMenu> contextMenu();
    QSize sizeHint() const override;

    /// The tooltip of the chip at `position` (from 0): the first nine name
    /// their Ctrl+1 to Ctrl+9 keys.
    static QString tooltip(const QString& name, int position);
    /// `text` as a tooltip that is never read as markup.
    static QString plainTooltip(const QString& text);

    /// The look every chip of the bar shares (the workspaces' and the "All
    /// apps" toggle): the size of a chip with `symbol` and `text` in
    /// `font` (`chipFont`), and its painting, accent-filled when `on`.
    static QFont chipFont(const QFont& base);
    static QSize chipSize(const QFont& font, const QString& text);
    static void paintChip(QPainter& painter, const QRectF& rect, PressStyle* press,
                          const QString& symbol, const QString& text, const QFont& font, bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
    Workspace workspace_;
    PressStyle* press_;
};

} // namespace velmora
