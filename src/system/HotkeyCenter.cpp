#include "system/HotkeyCenter.h"

#include "core/base/Log.h"
#include "platform/GlobalHotkeys.h"
#include "platform/Platform.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace velmora {

HotkeyCenter& HotkeyCenter::shared() {
    return Shared<HotkeyCenter>::getOrMake();
}

HotkeyCenter::HotkeyCenter() = default;

HotkeyCenter::~HotkeyCenter() {
    unregisterAll();
    if (service_)
        service_->setReceiver(nullptr);
}

void HotkeyCenter::registerTable(const Table& table) {
    // The receiver goes onto the service once; a service installed later
    // (a test's fake) gets it on the next registration.
    const std::shared_ptr<GlobalHotkeys> service = Platform::find<GlobalHotkeys>();
    unregisterAll();
    releaseHeld();
    if (service != service_) {
        if (service_)
            service_->setReceiver(nullptr);
        service_ = service;
        if (service_)
            service_->setReceiver([this](std::uint32_t number, bool released) {
                // Hand on at once; the name is looked up when the call runs,
                // so a hot key removed in between does nothing.
                QMetaObject::invokeMethod(
                    this, [this, number, released] { received(number, released); },
                    Qt::QueuedConnection);
            });
    }
    last_ = table;
    if (suspended_ || !service_)
        return;
    QStringList refused;
    std::vector<Shortcut> refusedShortcuts;
    std::uint32_t number = 0;
    for (const auto& [name, shortcut] : table) { // ascending name order
        ++number;
        if (shortcut.disabled)
            continue;
        if (service_->add(number, shortcut.keyCode, shortcut.modifiers)) {
            refs_.push_back(number);
            ids_[number] = name;
            continue;
        }
        refused.append(name);
        refusedShortcuts.push_back(shortcut);
        const std::pair<std::uint32_t, std::uint32_t> combination{shortcut.keyCode,
                                                                  shortcut.modifiers};
        if (std::find(reported_.begin(), reported_.end(), combination) == reported_.end()) {
            reported_.push_back(combination);
            qCWarning(logHotkeys, "the shortcut %s for \"%s\" is in use by another program",
                      qPrintable(shortcut.display()), qPrintable(name));
        }
    }
    refusedShortcuts_ = std::move(refusedShortcuts);
    if (refused != refused_) {
        refused_ = refused;
        emit refusedChanged();
    }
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
        for (const std::uint32_t number : refs_)
            service_->remove(number);
    refs_.clear();
    ids_.clear();
}

void HotkeyCenter::releaseHeld() {
    const QStringList held = std::exchange(held_, {});
    if (releaseHandler)
        for (const QString& name : held)
            releaseHandler(name);
}

void HotkeyCenter::setSuspended(bool suspended, bool registerAgain) {
    suspended_ = suspended;
    if (suspended) {
        unregisterAll();
        releaseHeld();
    } else if (registerAgain) {
        registerTable(last_);
    }
}

void HotkeyCenter::received(std::uint32_t number, bool released) {
    const auto it = ids_.find(number);
    if (it == ids_.end())
        return;
    const QString name = it->second;
    if (released) {
        if (held_.removeAll(name) == 0)
            return; // released after the keys were registered again
        if (releaseHandler)
            releaseHandler(name);
    } else {
        if (!held_.contains(name))
            held_.append(name);
        if (handler)
            handler(name);
    }
}

} // namespace velmora
