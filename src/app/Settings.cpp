#include "app/Settings.h"

#include "core/host/UserDefaults.h"
#include "platform/Platform.h"

#include <QTimer>

namespace velmora {

Settings& Settings::shared() {
    return Shared<Settings>::getOrMake();
}

Settings::Settings()
    : prefs_(Prefs::load(Platform::get<UserDefaults>())), saveTimer_(new QTimer(this)) {
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    connect(saveTimer_, &QTimer::timeout, this, [this] { store(); });
}

Settings::~Settings() {
    // A slider's last step is not lost, while there is a store to keep it
    // (a destructor must not throw for a store already removed).
    if (Platform::find<UserDefaults>())
        saveNow();
}

void Settings::set(const Prefs& prefs) {
    const Prefs::Keys keys = Prefs::differences(prefs_, prefs);
    prefs_ = prefs;
    if (persist_) {
        saveTimer_->stop();
        store();
    }
    announce(keys);
}

void Settings::setSoon(const Prefs& prefs) {
    const Prefs::Keys keys = Prefs::differences(prefs_, prefs);
    prefs_ = prefs;
    if (persist_)
        saveTimer_->start();
    announce(keys);
}

void Settings::saveNow() {
    if (!saveTimer_->isActive())
        return;
    saveTimer_->stop();
    store();
}

void Settings::reload() {
    saveTimer_->stop();
    prefs_ = Prefs::load(Platform::get<UserDefaults>());
}

void Settings::announce(const Prefs::Keys& keys) {
    if (!keys.empty())
        emit changed(keys);
}

void Settings::store() {
    Prefs::save(prefs_, Platform::get<UserDefaults>());
}

} // namespace velmora
