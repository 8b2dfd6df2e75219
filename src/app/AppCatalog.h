#pragma once

#include "app/AppScan.h"
#include "core/ask/AskApp.h"
#include "core/grid/InstalledApp.h"
#include "core/grid/UsageStore.h"
#include "core/history/LaunchLog.h"
#include "platform/RunningApps.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTimer;

namespace velmora {

class AppModel;
class Settings;

/// What the scan found and what follows from it: the installed apps, their
/// purpose keywords and names, the running apps and their Dock badges, and
/// how often and when each app was launched (with the stores of usage and
/// the launch log). Made and owned by the `AppModel`, which runs the scans
/// and hands each result in. Main thread only.
///
/// Each observed field has a getter, a setter that stores the value and
/// emits `<field>Changed()` only when it differs from the stored one.
class AppCatalog : public QObject {
    Q_OBJECT
public:
    /// The catalog of `model`, which owns it and outlives it, with the
    /// model's settings.
    AppCatalog(AppModel& model, Settings& settings);
    ~AppCatalog() override;

    /// The catalog of the installed model (`AppModel::shared()`).
    static AppCatalog& shared();
    /// The catalog of `model`, for a caller handed the model.
    static AppCatalog& of(AppModel& model);
    static const AppCatalog& of(const AppModel& model);
    /// The catalog of the installed model, or null when none is installed
    /// (a window that outlives the model at the end).
    static AppCatalog* find();

    // ----- The installed apps ---------------------------------------------

    /// The applications of the last scan, by bundle ID.
    const QHash<QString, InstalledApp>& apps() const { return apps_; }
    void setApps(const QHash<QString, InstalledApp>& apps);
    /// False only before the first scan has told which apps there are (no
    /// app known yet): an empty grid then is not yet an empty board.
    bool knowsApps() const { return hasScanned_ || !apps_.isEmpty(); }
    /// True once a scan's result has been taken in.
    bool hasScanned() const { return hasScanned_; }
    /// The last scan: the installed apps in scan order with what their
    /// bundles declare.
    const AppDiscovery::Snapshot& snapshot() const { return snapshot_; }
    /// Takes in a scan's result: replaces the snapshot, `apps`, the keywords
    /// and the known apps.
    void takeScan(AppScan::Result result);
    /// The installed apps as running processes are matched against them
    /// (with their programs), from the last scan.
    const QList<RunningApps::KnownApp>& knownApps() const { return knownApps_; }
    /// Purpose keywords of each app, rebuilt after every scan.
    const QHash<QString, QStringList>& keywords() const { return keywords_; }
    /// The apps that are settings dialogs of other apps, rebuilt with the
    /// keywords: purpose search and Ask rank them after the apps.
    const QSet<QString>& settingsDialogs() const { return settingsDialogs_; }
    /// Builds the keywords and settings dialogs again from the last scan and
    /// the apps put in from elsewhere.
    void buildKeywords();

    /// The name shown for an app on the grid: its custom name, else the
    /// scanned name, else the bundle ID.
    QString name(const QString& bundleID) const;
    /// Like `name`, but also names apps the scan did not find.
    QString displayName(const QString& bundleID) const;
    /// The apps Ask plans with: the installed apps but those hidden in the
    /// grid and velmora itself, in the localized standard order of their
    /// names.
    QList<AskApp> askApps() const;

    // ----- Running apps and Dock badges -----------------------------------

    /// Running regular apps, by bundle ID.
    const QSet<QString>& running() const { return running_; }
    void setRunning(const QSet<QString>& running);
    /// Bundle IDs of the running regular apps, asked of the system now.
    QSet<QString> runningApps() const;
    /// Dock badge text of running apps, by bundle ID.
    const QHash<QString, QString>& badges() const { return badges_; }
    void setBadges(const QHash<QString, QString>& badges);
    /// Refreshes `running` now and the badges in the background.
    void refreshBadges();

    // ----- Launching and usage --------------------------------------------

    const UsageStore& usage() const { return usage_; }
    void setUsage(const UsageStore& usage);
    /// Not observed.
    const LaunchLog& launchLog() const { return launchLog_; }
    void setLaunchLog(const LaunchLog& log) {
        launchLog_ = log;
        launchLogSaved_ = false;
    }
    /// Reads "usage.json" and "launches.json"; as read, they are written
    /// again only once they change.
    void loadUsage();
    /// Seeds an empty launch log from the apps' last-used dates.
    void seedLaunchLogIfEmpty();
    /// Writes "usage.json" and "launches.json" now, each unless it holds
    /// what was read from or last written to it.
    void saveUsage();
    /// The pending save of usage and launch log: one single-shot 5.0 s timer
    /// restarted by every launch.
    QTimer& usageSaveTimer() const { return *usageSaveWork_; }
    /// Opens the scanned app with that bundle ID; a failure shows a toast.
    void launch(const QString& bundleID);
    /// An app was seen launching: the usage and the launch log record it,
    /// `appLaunched` tells, and the save follows soon.
    void launched(const QString& bundleID);

signals:
    void appsChanged();
    void usageChanged();
    void runningChanged();
    void badgesChanged();
    /// A scan's result was taken in (and, at start-up, the start finished).
    void scanned();
    /// An app was launched at `at`; the usage and the launch log have it.
    void appLaunched(const QString& bundleID, const QDateTime& at);

private:
    /// Tells of a failed write of the usage or the launch log and retries.
    void usageNotSaved(const QString& error);

    AppModel& model_;
    Settings& settings_;
    QHash<QString, InstalledApp> apps_;
    UsageStore usage_;
    LaunchLog launchLog_;
    /// The usage counts and the launch log as their files hold them (read
    /// or written since their last change): `saveUsage` skips them then.
    bool usageSaved_ = false;
    bool launchLogSaved_ = false;
    QHash<QString, QStringList> keywords_;
    QSet<QString> settingsDialogs_;
    QList<RunningApps::KnownApp> knownApps_;
    QHash<QString, QString> badges_;
    QSet<QString> running_;
    AppDiscovery::Snapshot snapshot_;
    bool hasScanned_ = false;
    QTimer* usageSaveWork_ = nullptr;
};

} // namespace velmora
