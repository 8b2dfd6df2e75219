#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class QListWidget;

namespace velmora {

/// The Workspaces window's view: the list of workspaces and, beside it, the
/// selected one (the editor is not available yet: it shows a note). At least
/// 820 x 600.
class WorkspacesView : public QWidget {
    Q_OBJECT
public:
    /// The workspace the next appearance of the view selects; the view takes
    /// the request (sets it back to none) when it does.
    static inline std::optional<QUuid> requestedSelection;

    explicit WorkspacesView(QWidget* parent = nullptr);

    /// The selected workspace; none when nothing is selected.
    std::optional<QUuid> selection() const;
    void select(const std::optional<QUuid>& id);
    /// Selects `requestedSelection` when one is pending and clears it.
    /// Called when the view first comes on screen, and when a selection is
    /// asked for while the window is already open.
    void takeRequest();

    QSize sizeHint() const override { return {820, 600}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();

    QListWidget* list_ = nullptr;
    bool shown_ = false;
};

} // namespace velmora
