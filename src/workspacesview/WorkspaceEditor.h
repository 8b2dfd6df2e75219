#pragma once

#include "core/workspaces/Workspace.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <set>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;

namespace velmora {

class FormSection;
class ShortcutRecorder;

/// The detail pane of the Workspaces window: a form that edits one workspace
/// and opens it. Every change is applied at once to the model's current
/// version of the workspace (found by id) and saved there, so changes made
/// elsewhere meanwhile are kept and a workspace deleted elsewhere is not
/// brought back. The scratch fields (link, days, time, display and Focus
/// names) are never saved.
class WorkspaceEditor : public QWidget {
    Q_OBJECT
public:
    /// The symbols offered as a workspace's icon, in picker order.
    static const QStringList symbols;

    explicit WorkspaceEditor(const QUuid& workspace, QWidget* parent = nullptr);
    /// Writes a name still being typed.
    ~WorkspaceEditor() override;

    const QUuid& workspaceID() const { return id_; }
    /// The model's current version of the workspace; empty when it is gone.
    std::optional<Workspace> workspace() const;

    /// "velmora://workspace/" (or "focus/") followed by the name encoded for a
    /// URL path.
    static QString link(const QString& verb, const QString& name);
    /// True when `text` as typed parses as a URL with a scheme.
    static bool isLink(const QString& text);
    /// `text` without spaces, tabs and other space separators at either end;
    /// line breaks stay.
    static QString trimSpaces(const QString& text);

    // Actions of the form, also used by tests.
    void openNow(std::optional<int> minutes);
    void addApp(const QString& bundleID);
    void addFilesAndFolders();
    void addRunningApps();
    void addURL();
    void captureLayout();
    void addSchedule();
    void addDisplay();
    void addFocus();

    // The scratch fields.
    std::set<qint64> days;
    QTime time{9, 0};

    QSize sizeHint() const override { return {620, 600}; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    /// Applies `edit` to the model's current workspace and saves it when it
    /// changed; nothing when the workspace is gone. A `typing` edit is shown
    /// at once and written when the typing pauses, or when the editor closes.
    void apply(const std::function<void(Workspace&)>& edit, bool typing = false);
    void build();
    /// The name, icon, shortcut and the opening controls.
    FormSection* buildIdentity();
    /// What the workspace opens, with the ways to add more.
    FormSection* buildOpens();
    /// The saved window positions.
    FormSection* buildWindowLayout();
    /// What happens to the other apps.
    FormSection* buildOtherApps();
    /// The triggers that open the workspace by themselves.
    FormSection* buildTriggers();
    void refresh();
    void rebuildItems(const Workspace& w);
    void rebuildTriggers(const Workspace& w);

    QUuid id_;
    QLineEdit* name_ = nullptr;
    QComboBox* icon_ = nullptr;
    ShortcutRecorder* shortcut_ = nullptr;
    QLabel* caption_ = nullptr;
    QVBoxLayout* itemRows_ = nullptr;
    QWidget* itemBox_ = nullptr;
    /// The row of the card that holds the item rows: hidden while there are none.
    QWidget* itemHolder_ = nullptr;
    QPushButton* addApp_ = nullptr;
    QLineEdit* urlText_ = nullptr;
    QPushButton* addLink_ = nullptr;
    QLabel* layoutText_ = nullptr;
    QPushButton* saveLayout_ = nullptr;
    QPushButton* clearLayout_ = nullptr;
    QComboBox* others_ = nullptr;
    QCheckBox* focusGrid_ = nullptr;
    QVBoxLayout* triggerRows_ = nullptr;
    QWidget* triggerBox_ = nullptr;
    /// The row of the card that holds the trigger rows.
    QWidget* triggerHolder_ = nullptr;
    QList<QPushButton*> dayToggles_;
    QTimeEdit* timeEdit_ = nullptr;
    QPushButton* addSchedule_ = nullptr;
    QLineEdit* displayName_ = nullptr;
    QPushButton* displays_ = nullptr;
    QPushButton* addDisplay_ = nullptr;
    QLineEdit* focusName_ = nullptr;
    QPushButton* focusModes_ = nullptr;
    QPushButton* addFocus_ = nullptr;
    /// The last state drawn, so that a refresh rebuilds only what changed.
    std::optional<Workspace> shown_;
    bool refreshing_ = false;
};

} // namespace velmora
