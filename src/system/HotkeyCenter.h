#pragma once

#include "core/base/Shared.h"

#include "core/summon/Shortcut.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace velmora {

class GlobalHotkeys;

/// The app's system-wide hot keys, registered by name. It gives the names no
/// meaning: `AppModel::registerShortcuts()` supplies the table and the two
/// handlers. Each hot key carries the signature "VLID" and a number, the
/// 1-based position of its name in ascending name order.
class HotkeyCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& name)>;
    using Table = std::map<QString, Shortcut>;

    /// Four-character signature of every hot key of the app.
    static constexpr std::uint32_t kSignature = 0x564C4944; // 'VLID'

    /// The one hot-key center of the app, created on first use.
    static HotkeyCenter& shared();

    /// A center of its own (tests); the app uses `shared()`.
    HotkeyCenter();
    ~HotkeyCenter() override;

    /// Called on the main thread with the name of a pressed hot key.
    Handler handler;
    /// Called on the main thread with the name of a released hot key. A
    /// hot key that is held while the keys are registered again (or
    /// suspended) never reports its release: it counts as released then.
    Handler releaseHandler;

    /// Replaces every registered hot key by `table` ("register" in the
    /// design; the word is reserved in C++). Remembers the table; unless
    /// suspended, registers each entry that is not disabled. A combination
    /// the system refuses (another program, often the window manager, holds
    /// it) is left out and kept in the settings; it is listed in `refused()`
    /// and logged once as a warning (`velmora.hotkeys`).
    void registerTable(const Table& table);

    /// Names of the table whose combination the system refused at the last
    /// registration.
    const QStringList& refused() const { return refused_; }
    /// True when the combination `shortcut` was refused at the last
    /// registration, under whatever name.
    bool isRefused(const Shortcut& shortcut) const;
    /// What a recorder shows beside a refused combination.
    static QString refusedText();

    /// While true no hot key is registered: setting it to true removes them
    /// all, setting it to false registers the remembered table again unless
    /// `registerAgain` is false (the caller registers a new table at once).
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended, bool registerAgain = true);

    /// The table of the latest `registerTable`, kept while suspended.
    const Table& last() const { return last_; }
signals:
    /// `refused()` changed.
    void refusedChanged();

public:
    /// Hot-key number -> name of the hot keys registered now.
    const std::map<std::uint32_t, QString>& ids() const { return ids_; }

private:
    void unregisterAll();
    /// Tells the release handler of every hot key held now, and forgets them.
    void releaseHeld();
    void received(std::uint32_t number, bool released);

    std::shared_ptr<GlobalHotkeys> service_; ///< where `refs_` are registered
    std::vector<std::uint32_t> refs_;
    std::map<std::uint32_t, QString> ids_;
    /// Names of the hot keys pressed and not yet released.
    QStringList held_;
    Table last_;
    bool suspended_ = false;
    QStringList refused_;
    std::vector<Shortcut> refusedShortcuts_;
    /// Combinations already reported on the standard error.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reported_;
};

} // namespace velmora
