/*
 * Records what the model asks of its surfaces as plain strings, so a test can compare one list
 * with the calls it expects. Requests are appended to `calls` in the order they arrive, while
 * window requests go whole into `windows`, so the order between the two lists is not kept.
 * Launcher visibility is simulated by `shown`, which the model reads back through `launcherShown`.
 */
#pragma once

#include "app/Surfaces.h"
#include "shell/WindowManager.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::test {

/// Surfaces that show nothing and record what the model asked for: the
/// launcher calls by name ("showLauncher", "searchLauncher:mail", ...) and
/// the window requests as they came; a toast as "toast:<text>".
class RecordingSurfaces : public Surfaces {
public:
    // Shared with RecordingGlobalHotkeys, which appends its "registerHotkeys" here to keep one
    // common order.
    QStringList calls;
    QList<WindowRequest> windows;
    // Follows the show, search and hide calls; RecordingServices::clear empties the lists but
    // leaves this as it is.
    bool shown = false;

    bool launcherShown() const override { return shown; }
    void showLauncher() override {
        shown = true;
        calls << QStringLiteral("showLauncher");
    }
    void hideLauncher() override {
        shown = false;
        calls << QStringLiteral("hideLauncher");
    }
    void searchLauncher(const QString& query) override {
        // A search opens the launcher too, without a "showLauncher" entry of its own.
        shown = true;
        calls << QStringLiteral("searchLauncher:") + query;
    }
    void keepLauncherOpen(bool keep) override {
        calls << (keep ? QStringLiteral("keepLauncherOpen") : QStringLiteral("letLauncherClose"));
    }
    void openFolder(const QUuid& folder) override {
        calls << QStringLiteral("openFolder:") + folder.toString(QUuid::WithoutBraces);
    }
    void showFirstPage() override { calls << QStringLiteral("showFirstPage"); }
    void stepInLauncher(LauncherStep step) override {
        // The step is noted by its enum value, so reordering LauncherStep changes the recorded
        // text.
        calls << QStringLiteral("stepInLauncher:") + QString::number(int(step));
    }
    void showVoicePanel() override { calls << QStringLiteral("showVoicePanel"); }
    void hideVoicePanel(double) override { calls << QStringLiteral("hideVoicePanel"); }
    void updateLauncherTriggers() override { calls << QStringLiteral("updateLauncherTriggers"); }
    void updateShakeTrigger() override { calls << QStringLiteral("updateShakeTrigger"); }
    void updateControllerInput() override { calls << QStringLiteral("updateControllerInput"); }
    void warmIcons() override { calls << QStringLiteral("warmIcons"); }
    void reloadIcons() override { calls << QStringLiteral("reloadIcons"); }
    void showWindow(const WindowRequest& request) override { windows << request; }
    void closeWindow(WindowID id) override {
        calls << QStringLiteral("closeWindow:") + WindowManager::rawValue(id);
    }
    void updateTrayIcon() override { calls << QStringLiteral("updateTrayIcon"); }
    void toggleMiniLauncher(const QRect&) override {
        calls << QStringLiteral("toggleMiniLauncher");
    }
    void closeMiniLauncher() override { calls << QStringLiteral("closeMiniLauncher"); }
    void showToast(const QString& text, const QString&, double) override {
        // The second text and the number are dropped, so toasts that differ in those alone look
        // the same here.
        calls << QStringLiteral("toast:") + text;
    }
    void tell(const QString& text, const QString&) override {
        calls << QStringLiteral("tell:") + text;
    }
};

} // namespace velmora::test
