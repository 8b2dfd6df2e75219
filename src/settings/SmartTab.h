#pragma once

#include "core/grid/GridFilter.h"
#include "settings/SettingsForm.h"

namespace velmora {

class Grid;
class Navigation;
class WorkspaceLibrary;

class RowList;

/// The settings window's Smart tab: Ask, habits learned as workspaces, the
/// desk time machine, the Focus filter and the desktop's search. It edits
/// settings and calls the services' own operations; the one thing it keeps
/// is the number of stored desk snapshots, counted when the tab is made.
class SmartTab : public SettingsForm {
    Q_OBJECT
public:
    SmartTab(Settings& settings, Grid& grid, WorkspaceLibrary& library, Navigation& navigation,
             QWidget* parent = nullptr);

    /// The snapshots of the desk history when the tab was made (0 after
    /// "Delete desk history" worked).
    qsizetype deskCount() const { return deskCount_; }

    /// "Focus filter: only <name>" when the filter's only-workspace is a
    /// saved workspace, else "Focus filter: <f> folders, <w> workspaces"
    /// (ids of folders and workspaces that are gone counted too).
    static QString focusSummary(const GridFilter& filter, const QList<Workspace>& workspaces);

    /// The stored shortcut as a recorder shows it: none when it is disabled.
    static std::optional<Shortcut> shown(const Shortcut& stored);
    /// What a recorder's value is stored as: none is a disabled shortcut
    /// without a key.
    static Shortcut stored(const std::optional<Shortcut>& shortcut);

    /// Why `text` cannot be the model server's address, or none when it can:
    /// it must be an http or https address naming a host. Whether that host
    /// is this computer is the model's status line's to say.
    static std::optional<QString> modelAddressProblem(const QString& text);

private:
    void showAskStatus();
    void addModelFields(FormSection* ask);
    void showHabits();
    void showFocus();
    void showIndexed();

    QLabel* askStatus_;
    QLabel* askMark_;
    RowList* habits_;
    QLabel* openings_;
    QLabel* snapshots_;
    RowList* focus_;
    QLabel* indexed_;
    qsizetype deskCount_ = 0;
    Grid& grid_;
    WorkspaceLibrary& library_;
};

} // namespace velmora
