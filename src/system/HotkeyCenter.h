#pragma once

#include "core/base/Shared.h"

#include "core/summon/HotkeyAction.h"
#include "core/summon/Shortcut.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

class GlobalHotkeys;

/// The app's system-wide hot keys, each registered under its action. It gives
/// the actions no meaning: `AppModel::registerShortcuts()` supplies the table
/// and acts on `pressed` and `released`. Each hot key carries the signature
/// "VLID" and a number, the 1-based position of its action in the table.
class HotkeyCenter : public QObject {
    Q_OBJECT
public:
    /// Every hot key of the app, in the order of its numbers.
    using Table = std::map<HotkeyAction, Shortcut>;

    /// Four-character signature of every hot key of the app.
    static constexpr std::uint32_t kSignature = 0x564C4944; // 'VLID'

    /// The one hot-key center of the app, created on first use.
    static HotkeyCenter& shared();

    /// A center of its own (tests); the app uses `shared()`.
    HotkeyCenter();
    ~HotkeyCenter() override;

    /// Replaces every registered hot key by `table` ("register" in the
    /// design; the word is reserved in C++). Remembers the table; unless
    /// suspended, registers each entry that is not disabled. A combination
    /// the system refuses (another program, often the window manager, holds
    /// it) is left out and kept in the settings; it is listed in `refused()`
    /// and logged once as a warning (`velmora.hotkeys`).
    void registerTable(const Table& table);

    /// The hot keys registered now, in number order.
    std::vector<HotkeyAction> registered() const;
    /// The hot keys whose combination the system refused at the last
    /// registration, in number order.
    const std::vector<HotkeyAction>& refused() const { return refused_; }
    /// True when the combination `shortcut` was refused at the last
    /// registration, for whatever hot key.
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
    /// A registered hot key went down, on the main thread.
    void pressed(const velmora::HotkeyAction& action);
    /// A hot key that went down went up again. A hot key that is held while
    /// the keys are registered again (or suspended) never reports its
    /// release: it counts as released then.
    void released(const velmora::HotkeyAction& action);
    /// `refused()` changed.
    void refusedChanged();

private:
    /// One entry of the registered table; its number is its position + 1.
    struct Entry {
        HotkeyAction action;
        bool registered = false;
    };

    void unregisterAll();
    /// Tells of the release of every hot key held now, and forgets them.
    void releaseHeld();
    /// The service heard the hot key of `number` go down or up.
    void received(std::uint32_t number, bool up);

    std::shared_ptr<GlobalHotkeys> service_; ///< where `entries_` are registered
    std::vector<Entry> entries_;
    /// The hot keys pressed and not yet released.
    std::vector<HotkeyAction> held_;
    Table last_;
    bool suspended_ = false;
    std::vector<HotkeyAction> refused_;
    std::vector<Shortcut> refusedShortcuts_;
    /// Combinations already reported on the standard error.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reported_;
};

} // namespace velmora
