#include "app/Settings.h"

#include "core/base/UnsavedWork.h"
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
    UnsavedWork::forget(this);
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
    if (persist_) {
        saveTimer_->start();
        UnsavedWork::mark(this, true);
    }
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
    UnsavedWork::mark(this, false);
    prefs_ = Prefs::load(Platform::get<UserDefaults>());
}

void Settings::announce(const Prefs::Keys& keys) {
    if (keys.empty())
        return;
    emit changed(keys);
    // A follower may add followers, end objects that follow or change the
    // settings again: the list is walked by index over the followers there
    // were when the change came, and those whose context has ended are
    // dropped once no change is being announced.
    ++announcing_;
    const std::size_t count = followers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Follower& follower = followers_[i];
        if (follower.context.isNull() || !follower.keys.intersects(keys) ||
            (follower.applies && !persist_))
            continue;
        const std::function<void()> function = follower.function;
        function();
    }
    if (--announcing_ == 0)
        std::erase_if(followers_, [](const Follower& f) { return f.context.isNull(); });
}

void Settings::follow(Prefs::Keys keys, const QObject* context, std::function<void()> function,
                      bool applies) {
    followers_.push_back({keys, context, std::move(function), applies});
}

void Settings::store() {
    Prefs::save(prefs_, Platform::get<UserDefaults>());
    UnsavedWork::mark(this, false);
}

} // namespace velmora
