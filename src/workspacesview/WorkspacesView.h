#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class QCheckBox;
class QListWidget;
class QStackedWidget;
class QToolButton;

namespace velmora {

class WorkspaceEditor;

/// The Workspaces window's view: the saved workspaces in a sidebar with add,
/// delete and "From what's open" under it, and the editor of the selected
/// one (or an empty state) beside it. "From what's open" shows a sheet over
/// the view that asks what to capture besides the running apps. Every change
/// goes through the app model; the view stores nothing. At least 820 x 600.
class WorkspacesView : public QWidget {
    Q_OBJECT
public:
    /// A view that selects `select` when it first comes on screen, the first
    /// workspace when none is asked for.
    explicit WorkspacesView(std::optional<QUuid> select = std::nullopt, QWidget* parent = nullptr);

    /// The selected workspace; none when nothing is selected.
    std::optional<QUuid> selection() const { return selection_; }
    void select(const std::optional<QUuid>& id);
    /// The window is asked for again while open: selects `select` when one
    /// is asked for, else keeps the selection.
    void request(const std::optional<QUuid>& select);

    /// Adds a workspace with the first free default name and a random icon,
    /// and selects it.
    void add();
    /// Deletes the selected workspace and selects the first one left.
    void deleteSelected();
    /// The name `add()` gives the next workspace.
    static QString nextName(const QList<QString>& existing);

    /// The sheet "New workspace from what's open".
    bool sheetShown() const;
    void showSheet();
    void cancelSheet();
    void makeFromSheet();

    /// The editor shown, or nullptr in the empty state.
    WorkspaceEditor* editor() const { return editor_; }

    QSize sizeHint() const override { return {820, 600}; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void showDetail();
    void placeSheet();

    QListWidget* list_ = nullptr;
    QToolButton* delete_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    QWidget* empty_ = nullptr;
    WorkspaceEditor* editor_ = nullptr;
    QWidget* shade_ = nullptr;
    QWidget* sheet_ = nullptr;
    QCheckBox* snapWindows_ = nullptr;
    QCheckBox* snapFinder_ = nullptr;
    QCheckBox* snapTabs_ = nullptr;
    std::optional<QUuid> selection_;
    bool shown_ = false;
    /// What the first appearance selects.
    std::optional<QUuid> firstSelection_;
    bool reloading_ = false;
};

} // namespace velmora
