/*
 * Registers a table of shortcuts with the platform's hotkey service and turns the service's
 * numbered events into pressed and released signals. An entry's number is its position in entries_
 * plus one, which ties registerTable(), unregisterAll() and received() together. Replacing or
 * suspending the table first takes the old keys off the service, then sends released for the
 * actions still held, so that none stays pressed.
 */
#include "system/HotkeyCenter.h"

#include "core/base/Log.h"
#include "platform/GlobalHotkeys.h"
#include "platform/Platform.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace velmora {

HotkeyCenter& HotkeyCenter::shared() {
    return Shared<HotkeyCenter>::getOrMake();
}

HotkeyCenter::HotkeyCenter() = default;

// The receiver is bound to this object, so the service must let go of it before the object is
// gone.
HotkeyCenter::~HotkeyCenter() {
    unregisterAll();
    if (service_)
        service_->setReceiver(nullptr);
}

void HotkeyCenter::registerTable(const Table& table) {
    // The receiver goes onto the service once; a service installed later
    // (a test's fake) gets it on the next registration. The service calls it
    // from the event loop, so a press acts at once.
    const std::shared_ptr<GlobalHotkeys> service = Platform::find<GlobalHotkeys>();
    // Must run before service_ is replaced: the old numbers belong to the old service.
    unregisterAll();
    releaseHeld();
    if (service != service_) {
        if (service_)
            service_->setReceiver(nullptr);
        service_ = service;
        if (service_)
            service_->setReceiver(std::bind_front(&HotkeyCenter::received, this));
    }
    // Kept even while suspended or without a service, so that setSuspended() can register it
    // later.
    last_ = table;
    if (suspended_ || !service_)
        return;
    std::vector<HotkeyAction> refused;
    std::vector<Shortcut> refusedShortcuts;
    for (const auto& [action, shortcut] : table) { // in action order
        // Disabled shortcuts get an entry too and use up a number: with the second of three
        // disabled, the service gets 1 and 3.
        entries_.push_back({action, false});
        if (shortcut.disabled)
            continue;
        const auto number = static_cast<std::uint32_t>(entries_.size());
        if (service_->add(number, shortcut.keyCode, shortcut.modifiers)) {
            entries_.back().registered = true;
            continue;
        }
        refused.push_back(action);
        refusedShortcuts.push_back(shortcut);
        const std::pair<std::uint32_t, std::uint32_t> combination{shortcut.keyCode,
                                                                  shortcut.modifiers};
        // Each combination is logged once in this object's life, however often the table is
        // registered.
        if (std::find(reported_.begin(), reported_.end(), combination) == reported_.end()) {
            reported_.push_back(combination);
            qCWarning(logHotkeys, "the shortcut %s for \"%s\" is in use by another program",
                      qPrintable(shortcut.display()), qPrintable(action.name()));
        }
    }
    // Set before the signal, so a slot that calls isRefused() sees the new state.
    refusedShortcuts_ = std::move(refusedShortcuts);
    if (refused != refused_) {
        refused_ = std::move(refused);
        emit refusedChanged();
    }
}

std::vector<HotkeyAction> HotkeyCenter::registered() const {
    std::vector<HotkeyAction> out;
    for (const Entry& entry : entries_)
        if (entry.registered)
            out.push_back(entry.action);
    return out;
}

bool HotkeyCenter::isRefused(const Shortcut& shortcut) const {
    return std::any_of(refusedShortcuts_.begin(), refusedShortcuts_.end(), [&](const Shortcut& s) {
        return s.keyCode == shortcut.keyCode && s.modifiers == shortcut.modifiers;
    });
}

QString HotkeyCenter::refusedText() {
    return QStringLiteral("in use by another program");
}

void HotkeyCenter::unregisterAll() {
    if (service_)
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].registered)
                service_->remove(static_cast<std::uint32_t>(i + 1));
    entries_.clear();
}

void HotkeyCenter::releaseHeld() {
    // held_ is emptied before the first signal, so a slot that leads back here finds nothing to
    // release twice.
    for (const HotkeyAction& action : std::exchange(held_, {}))
        emit released(action);
}

void HotkeyCenter::setSuspended(bool suspended, bool registerAgain) {
    // Set first, because registerTable() returns early while it is true. Without `registerAgain`
    // the keys stay off until the next registerTable().
    suspended_ = suspended;
    if (suspended) {
        unregisterAll();
        releaseHeld();
    } else if (registerAgain) {
        registerTable(last_);
    }
}

void HotkeyCenter::received(std::uint32_t number, bool up) {
    // Numbers start at 1, so 0 is no entry. An event for a number no longer registered is dropped.
    if (number == 0 || number > entries_.size() || !entries_[number - 1].registered)
        return;
    // A copy, because a slot may register a new table, which clears entries_.
    const HotkeyAction action = entries_[number - 1].action;
    const auto held = std::find(held_.begin(), held_.end(), action);
    if (up) {
        if (held == held_.end())
            return; // released after the keys were registered again
        held_.erase(held);
        emit released(action);
    } else {
        // A repeated press without a release is held once but still sends pressed again.
        if (held == held_.end())
            held_.push_back(action);
        emit pressed(action);
    }
}

} // namespace velmora
