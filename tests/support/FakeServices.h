#pragma once

#include "core/base/Observers.h"
#include "core/host/LastUsedDates.h"
#include "core/host/UserDefaults.h"
#include "platform/ApplicationLookup.h"
#include "platform/Dialogs.h"
#include "platform/DockBadges.h"
#include "platform/FolderWatcher.h"
#include "platform/PackageUpdates.h"
#include "platform/ProcessRunner.h"
#include "platform/RunningApps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <QTimerEvent>

#include <memory>

namespace velmora::test {

/// User defaults kept in memory.
class MemoryDefaults : public UserDefaults {
public:
    QHash<QString, QVariant> values;
    int writes = 0;

    QVariant value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        ++writes;
        values.insert(key, value);
    }
    void remove(const QString& key) override { values.remove(key); }
};

/// Running apps set by the test; launches happen when the test says so.
class FakeRunningApps : public RunningApps {
public:
    QList<App> apps;
    /// Bundle paths asked to open, in order.
    QStringList opened;
    /// The error every open request reports; none for success.
    std::optional<QString> openError;

    QList<App> running() const override { return apps; }
    void openApplication(const QString& bundlePath, bool, OpenDone done) override {
        opened.append(bundlePath);
        done(openError);
    }
    int observeLaunches(LaunchHandler handler) override {
        return observers.add(std::move(handler));
    }
    void removeLaunchObserver(int token) override { observers.remove(token); }
    void setKnownApps(const QList<KnownApp>& apps) override { known = apps; }
    void hide(const App& app) override { actions.append({QStringLiteral("hide"), app}); }
    void unhide(const App& app) override { actions.append({QStringLiteral("unhide"), app}); }
    void activate(const App& app) override { actions.append({QStringLiteral("activate"), app}); }
    void terminate(const App& app) override { actions.append({QStringLiteral("terminate"), app}); }
    void forceTerminate(const App& app) override {
        actions.append({QStringLiteral("forceTerminate"), app});
    }

    /// Tells every observer that an app with `bundleID` started.
    void launch(const QString& bundleID) {
        App app;
        app.bundleID = bundleID;
        observers.notify(app);
    }

    Observers<void(const App&)> observers;
    QList<KnownApp> known;
    /// Hide, unhide, activate, terminate and force-terminate requests, in order.
    QList<QPair<QString, App>> actions;
};

/// Watches that the test fires by folder.
class FakeFolderWatcher : public FolderWatcher {
public:
    struct Entry {
        QString folder;
        std::function<void()> changed;
        bool alive = true;
    };
    class FakeWatch : public Watch {
    public:
        explicit FakeWatch(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~FakeWatch() override { entry_->alive = false; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    std::vector<std::shared_ptr<Entry>> entries;

    std::unique_ptr<Watch> watch(const QString& folder, std::function<void()> changed) override {
        if (!QFileInfo(folder).isDir())
            return nullptr;
        auto entry = std::make_shared<Entry>(Entry{folder, std::move(changed), true});
        entries.push_back(entry);
        return std::make_unique<FakeWatch>(entry);
    }

    /// Reports a change of `folder` to its live watches; how many heard it.
    int fire(const QString& folder) {
        int heard = 0;
        for (const auto& entry : entries)
            if (entry->alive && entry->folder == folder) {
                entry->changed();
                ++heard;
            }
        return heard;
    }
    QStringList live() const {
        QStringList folders;
        for (const auto& entry : entries)
            if (entry->alive)
                folders.append(entry->folder);
        return folders;
    }
};

/// Alerts recorded, open panels answered from a queue (cancel when empty).
class FakeDialogs : public Dialogs {
public:
    /// Answers of the coming text alerts, save panels and multiple-choice
    /// open panels; none (or an empty queue) cancels.
    QList<std::optional<QString>> textAnswers;
    QList<std::optional<QString>> saveAnswers;
    QList<std::optional<QStringList>> itemAnswers;
    QList<TextAlert> textAlerts;
    QStringList proposedNames;
    /// The kinds each save panel and open panel offered, in order.
    QList<QList<FileKind>> saveKinds;
    QList<QList<FileKind>> openKinds;

    std::optional<QString> askText(const TextAlert& alert) override {
        textAlerts.append(alert);
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }
    std::optional<QString> chooseSaveFile(const QString& proposedName,
                                          const QList<FileKind>& kinds) override {
        proposedNames.append(proposedName);
        saveKinds.append(kinds);
        suggestedNames.append(proposedName);
        if (saveAnswers.isEmpty())
            return std::nullopt;
        std::optional<QString> answer = saveAnswers.takeFirst();
        // An empty answer cancels, like none.
        if (answer && answer->isEmpty())
            return std::nullopt;
        return answer;
    }
    std::optional<QStringList> chooseFilesAndFolders(const QString& message) override {
        panelMessages.append(message);
        return itemAnswers.isEmpty() ? std::nullopt : itemAnswers.takeFirst();
    }
    /// Answers of the coming folder panels; none (or an empty queue) cancels.
    QList<std::optional<QString>> folderAnswers;
    std::optional<QString> chooseFolder(const QString& message) override {
        panelMessages.append(message);
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.takeFirst();
    }

    struct Alert {
        QString message;
        QString informative;
    };
    QList<Alert> alerts;
    /// Answers of the coming open panels; an empty text cancels.
    QStringList answers;
    QStringList panelMessages;
    /// The names the save panels were preset to.
    QStringList suggestedNames;

    void alert(const QString& message, const QString& informative) override {
        alerts.append({message, informative});
    }

    /// The alerts with buttons shown, and the answers of the coming ones
    /// (the index of the button pressed; none, or an empty queue, closes
    /// the alert without a button).
    struct Choice {
        QString message;
        QString informative;
        QStringList buttons;
    };
    QList<Choice> choices;
    QList<std::optional<int>> choiceAnswers;
    std::optional<int> choose(const QString& message, const QString& informative,
                              const QStringList& buttons) override {
        choices.append({message, informative, buttons});
        return choiceAnswers.isEmpty() ? std::nullopt : choiceAnswers.takeFirst();
    }
    std::optional<QString> chooseFile(const QString& message,
                                      const QList<FileKind>& kinds) override {
        panelMessages.append(message);
        openKinds.append(kinds);
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
};

/// Link handlers and bundle locations set by the test.
class FakeApplicationLookup : public ApplicationLookup {
public:
    QMap<QString, QStringList> byScheme;
    QMap<QString, QString> byBundleID;

    QStringList applicationsOpening(const QUrl& url) const override {
        return byScheme.value(url.scheme());
    }
    std::optional<QString> applicationPath(const QString& bundleID) const override {
        const auto it = byBundleID.constFind(bundleID);
        return it == byBundleID.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
};

class FakeDockBadges : public DockBadges {
public:
    QMap<QString, QString> labels;
    std::optional<QString> badge(const QString& bundleID) const override {
        const auto it = labels.constFind(bundleID);
        return it == labels.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
};

/// Programs that are "installed" under /usr/bin by name; programs started
/// detached are recorded and none actually runs. A run is reported as not
/// started.
class FakePrograms : public ProcessRunner {
public:
    QStringList installed;
    bool starts = true;
    QList<std::pair<QString, QStringList>> started;
    std::optional<QString> find(const QString& name) const override {
        if (!installed.contains(name))
            return std::nullopt;
        return QStringLiteral("/usr/bin/") + name;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return starts;
    }
    void run(const Request&, Done done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(Result{}); },
            Qt::QueuedConnection);
    }
};

class FakeLastUsedDates : public LastUsedDates {
public:
    QMap<QString, QDateTime> dates;
    std::optional<QDateTime> lastUsed(const QString& bundlePath) const override {
        const auto it = dates.constFind(bundlePath);
        return it == dates.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
    }
};

/// The package service's answers, each given on the next turn of the event
/// loop: `answer` to a check, `updateError` to an update (none: installed).
class ScriptedPackages : public PackageUpdates {
public:
    std::optional<std::vector<Update>> answer;
    std::optional<QString> updateError;
    int asked = 0;
    /// The update IDs asked to be installed.
    QStringList updated;
    void check(Done done) override {
        ++asked;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), answer = answer] { done(answer); }, Qt::QueuedConnection);
    }
    void update(const QString& updateID, Updated done) override {
        updated.append(updateID);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), error = updateError] { done(error); }, Qt::QueuedConnection);
    }
};

/// Fires a running QTimer now, as its interval running out would: a
/// single-shot timer stops, then its timeout is emitted. No waiting.
inline void fireTimer(QTimer& timer) {
    if (!timer.isActive())
        return;
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

} // namespace velmora::test
