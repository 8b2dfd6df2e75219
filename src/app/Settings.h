#pragma once

#include "app/Prefs.h"
#include "core/base/Shared.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QTimer;

namespace velmora {

/// The user's settings: owns the `Prefs` record, stores it in the user
/// defaults and announces each change with the keys it touched. Main thread
/// only.
///
/// Whatever follows a setting connects where it lives, to exactly the keys
/// it reads, in one line:
///
///     Settings::shared().onApply({Prefs::Key::shakeToOpen, Prefs::Key::shakeSensitivity},
///                                this, &ShakeTrigger::update);
///
/// `onApply` is for consumers that apply a setting to the system (hot keys,
/// the tray icon, sync); `onChange` for views that show it. Both run the
/// function once per change that touched any of the keys, however many of
/// them it touched.
class Settings : public QObject {
    Q_OBJECT
public:
    /// The one instance, made on first use from the stored settings.
    static Settings& shared();
    ~Settings() override;

    const Prefs& prefs() const { return prefs_; }

    /// Makes `prefs` the settings: stores them at once while they persist
    /// (also when nothing changed) and announces the keys that changed.
    void set(const Prefs& prefs);
    /// `set` for a run of quick changes (a slider being dragged): in effect
    /// and announced at once, stored when the changes pause for
    /// `kSaveDelayMs`, or by `saveNow()` or the next `set`.
    void setSoon(const Prefs& prefs);
    /// Stores a change `setSoon` holds back; nothing when none waits.
    void saveNow();
    /// The pending store of `setSoon` (single-shot).
    QTimer& saveTimer() const { return *saveTimer_; }
    static constexpr int kSaveDelayMs = 300;

    /// Settings that persist (the default) are stored and applied. A record
    /// that does not (the screenshot mode's, a test's kept in memory)
    /// changes what shows it only: nothing is stored, and the functions of
    /// `onApply` are not run.
    bool persist() const { return persist_; }
    void setPersist(bool persist) { persist_ = persist; }

    /// Reads the stored settings again and makes them the record without
    /// announcing anything: for a start over stores that changed underneath
    /// (a test writes the defaults before its model starts). Drops a store
    /// `setSoon` holds back.
    void reload();

    /// Runs `function` once after every change that touched one of `keys`,
    /// for as long as `context` lives. `function` is anything callable
    /// without arguments, or a member function of `context`'s class:
    ///
    ///     settings.onChange({Prefs::Key::iconSize}, this, &IconCache::warm);
    ///
    /// `set` calls it directly, after the `changed` signal, in the order
    /// the followers were added.
    template <typename Context, typename Function>
    void onChange(Prefs::Keys keys, Context* context, Function function) {
        follow(keys, context, callable(context, std::move(function)), false);
    }
    /// `onChange` for a consumer that applies the settings: runs only while
    /// they persist.
    template <typename Context, typename Function>
    void onApply(Prefs::Keys keys, Context* context, Function function) {
        follow(keys, context, callable(context, std::move(function)), true);
    }

signals:
    /// The record changed in the keys `keys` (never empty): once per
    /// `set` or `setSoon` that changed something.
    void changed(const velmora::Prefs::Keys& keys);

private:
    friend class Shared<Settings>;
    Settings();
    /// Tells of a change of `keys`; nothing when there is none.
    void announce(const Prefs::Keys& keys);
    /// Stores the record now.
    void store();
    /// A follower of `onChange` or `onApply`.
    struct Follower {
        Prefs::Keys keys;
        QPointer<const QObject> context;
        std::function<void()> function;
        /// Runs only while the settings persist.
        bool applies = false;
    };
    void follow(Prefs::Keys keys, const QObject* context, std::function<void()> function,
                bool applies);
    template <typename Context, typename Function>
    static std::function<void()> callable(Context* context, Function function) {
        if constexpr (std::is_member_function_pointer_v<Function>)
            return [context, function] { (context->*function)(); };
        else
            return function;
    }

    Prefs prefs_;
    bool persist_ = true;
    QTimer* saveTimer_;
    std::vector<Follower> followers_;
    /// Changes being announced (a follower may change the settings again).
    int announcing_ = 0;
};

/// Installs settings for the lifetime of the scope (`Shared<Settings>::Scope`
/// for a fresh instance read from the installed user defaults).
using SettingsScope = Shared<Settings>::Scope;

} // namespace velmora
