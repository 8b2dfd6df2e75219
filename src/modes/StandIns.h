#pragma once

#include "shell/AppSurfaces.h"
#include "smart/DeskRecorder.h"
#include "system/SpotlightIndex.h"
#include "ui/ToastPresenter.h"
#include "voice/VoiceHUD.h"

/// What the self test and the screenshot mode install in place of the app's
/// own, so that the product runs unchanged under them. Main thread only.
namespace velmora::Modes {

/// The surfaces of a run without windows (the self test without them, the
/// screenshot mode): the app's own, except that nothing goes on a screen.
/// The launcher is shown and hidden in its state only (the grid it would
/// show, its layout and badges as a showing makes them), and a window asked
/// for is not built.
class HeadlessSurfaces : public AppSurfaces {
public:
    bool launcherShown() const override { return shown_; }
    void showLauncher() override;
    void hideLauncher() override;
    void searchLauncher(const QString& query) override;
    void showWindow(const WindowRequest& request) override;

private:
    bool shown_ = false;
};

/// Toasts as lines on standard output, "[toast] <text>", each flushed at
/// once; control characters in the text are escaped, so that an app or
/// file name keeps the toast on one line.
class PrintedToasts : public Toast::Presenter {
public:
    void show(const QString& text, const QString& symbol, double seconds) override;
};

/// The voice panel of a run without windows: a showing only cancels a
/// pending hide.
class HeadlessVoiceHUD : public VoiceHUD {
public:
    void show() override;
};

/// The desk recorder of a mode: it captures the desk and reads the history
/// as the app's own does, but its snapshots record nothing, so that a mode
/// never writes the user's desk into a history.
class UnrecordedDesk : public DeskRecorder {
public:
    void snapshot(DeskSnapshot::Reason reason) override;
};

/// The desktop-search index of a mode: it schedules no run, so that a
/// mode's workspaces and folders never reach the desktop's search; a run
/// asked for outright ("Index again") still happens.
class UnscheduledIndex : public SpotlightIndex {
public:
    void update() override;
};

/// Installs the stand-ins of every mode (`UnrecordedDesk`,
/// `UnscheduledIndex`) and, for a run without windows, also
/// `PrintedToasts` and `HeadlessVoiceHUD`, for the rest of the process.
/// Call once the platform and the support folder are installed and before
/// the model is made; the surfaces are installed by the mode itself.
enum class Windows { shown, none };
void installStandIns(Windows windows);

} // namespace velmora::Modes
