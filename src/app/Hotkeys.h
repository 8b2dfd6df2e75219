#pragma once

#include <QObject>

namespace velmora {

class AppModel;
class Navigation;
class Settings;
class WorkspaceLibrary;
struct HotkeyAction;

/// The app's global hot keys: builds the table of hot-key actions from the
/// settings and the saved workspaces, registers it (`HotkeyRegistry`) again
/// whenever one of its settings changes, and acts on each action pressed and
/// released. Made and owned by the model (`AppModel::hotkeys()`); reached as
/// `Hotkeys::shared()`, the installed model's, or `Hotkeys::of(model)`. Main
/// thread only.
class Hotkeys : public QObject {
    Q_OBJECT
public:
    /// The hot keys of the settings and workspaces given, which outlive them;
    /// their openers go through `navigation`.
    Hotkeys(Settings& settings, WorkspaceLibrary& workspaces, Navigation& navigation);

    /// The hot keys of the installed model (`AppModel::shared()`); throws
    /// std::logic_error when no model is installed.
    static Hotkeys& shared();
    /// The hot keys of `model`, for a caller handed the model.
    static Hotkeys& of(AppModel& model);

    /// Builds the table of hot-key actions from the settings and workspaces
    /// and registers it; each action pressed and released comes back to
    /// `pressed` and `released`. While a recorder holds the hot keys
    /// suspended the table is only remembered; the recorder registers it when
    /// it ends.
    void registerShortcuts();
    /// What a registered hot key does when pressed, and when released.
    void pressed(const HotkeyAction& action);
    void released(const HotkeyAction& action);

signals:
    /// The voice hot key went down, and up again.
    void voiceKeyPressed();
    void voiceKeyReleased();

private:
    Settings& settings_;
    WorkspaceLibrary& workspaces_;
    Navigation& navigation_;
};

} // namespace velmora
