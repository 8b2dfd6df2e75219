/*
 * Sets up the surroundings for a test of the app model, drives the model through its scans and
 * takes everything down again. The fakes are in place before a model exists; `makeModel` builds
 * the model and its scope, `start` runs it, and `settle` blocks until no scan is outstanding. The
 * free functions flatten a board or a history into strings that a test can compare.
 */
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include "core/host/VelmoraPaths.h"
#include "platform/local/LocalAppActivation.h"
#include "shell/WindowManager.h"
#include "ui/Toast.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::test {

// Members are initialised in the order the header declares them: the fakes, then the scopes that
// take them, then the shared services, which are thus constructed with the fakes already
// installed. Moving a declaration there can break this.
ModelFixture::ModelFixture()
    : clock(std::make_shared<ManualClock>()), defaults(std::make_shared<MemoryDefaults>()),
      running(std::make_shared<FakeRunningApps>()), watcher(std::make_shared<FakeFolderWatcher>()),
      dialogs(std::make_shared<FakeDialogs>()), lookup(std::make_shared<FakeApplicationLookup>()),
      badges(std::make_shared<FakeDockBadges>()), lastUsed(std::make_shared<FakeLastUsedDates>()),
      screens(std::make_shared<FakeScreens>()), activation(std::make_shared<LocalAppActivation>()),
      clockScope_(clock), defaultsScope_(defaults), runningScope_(running), watcherScope_(watcher),
      dialogsScope_(dialogs), lookupScope_(lookup), badgesScope_(badges), lastUsedScope_(lastUsed),
      screensScope_(screens), activationScope_(activation) {
    QDir().mkpath(applications());
    clearToast();
}

ModelFixture::~ModelFixture() {
    // Windows left open close while this model still hears of it.
    for (const auto id :
         {WindowManager::ID::welcome, WindowManager::ID::settings, WindowManager::ID::workspaces,
          WindowManager::ID::uninstall, WindowManager::ID::timeMachine})
        WindowManager::close(id);
    // Reset by hand because the implicit order is the wrong one: the model is declared after the
    // scope that refers to it and would be destroyed first.
    modelScope_.reset();
    model_.reset();
    clearToast();
}

QString ModelFixture::applications() const {
    return home.systemRoot() + QStringLiteral("/Applications");
}

QString ModelFixture::install(const QString& name, const QString& bundleID, const QString& category,
                              std::optional<QString> folder) {
    FixtureApp app = fixtureApp(name, bundleID);
    app.category = category;
    return writeBundle(folder.value_or(applications()), app);
}

QString ModelFixture::support(const QString& name) const {
    return QDir(VelmoraPaths::support()).filePath(name);
}

// The settings are reloaded after the old model is gone and before the new one is constructed.
// References handed out for the old model dangle afterwards.
AppModel& ModelFixture::makeModel() {
    modelScope_.reset();
    model_.reset();
    Settings::shared().reload();
    model_ = std::make_unique<AppModel>();
    modelScope_ = std::make_unique<AppModelScope>(*model_);
    return *model_;
}

AppModel& ModelFixture::start() {
    if (!model_)
        makeModel();
    model_->start();
    settle();
    return *model_;
}

void ModelFixture::settle() {
    // One signal does not end the wait: `scanning()` is asked again, so a further scan is awaited
    // too, with a fresh `kWaitMs`. The failure on a timeout is not fatal, so the caller carries
    // on.
    QSignalSpy scanned(&model_->catalog(), &AppCatalog::scanned);
    while (model_->scanning())
        if (!scanned.wait(kWaitMs)) {
            ADD_FAILURE() << "the scan did not finish";
            return;
        }
}

void ModelFixture::rescan() {
    model_->rescan();
    settle();
}

QString ModelFixture::lastToast() {
    const ToastView* panel = Toast::currentPanel();
    return panel ? panel->text() : QString();
}

void ModelFixture::clearToast() {
    if (ToastView* panel = Toast::currentPanel()) {
        // Deleted directly rather than with `deleteLater`, so no event loop has to run first.
        panel->hide();
        delete panel;
    }
}

QStringList topLevel(const Board& board) {
    QStringList ids;
    for (const Tile& tile : board.tiles)
        ids.append(tile.asApp() ? *tile.asApp()
                                : QStringLiteral("folder:") + tile.asFolder()->title);
    return ids;
}

QStringList historyReasons(const AppModel& model) {
    QStringList reasons;
    for (const auto& snapshot : model.store().snapshots())
        reasons.append(snapshot.reason);
    return reasons;
}

} // namespace velmora::test
