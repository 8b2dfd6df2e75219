#include "system/HotkeyCenter.h"

#include "platform/GlobalHotkeys.h"
#include "platform/Platform.h"

#include <QMetaObject>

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
    std::uint32_t number = 0;
    for (const auto& [name, shortcut] : table) { // ascending name order
        ++number;
        if (shortcut.disabled)
            continue;
        if (service_->add(number, shortcut.keyCode, shortcut.modifiers)) {
            refs_.push_back(number);
            ids_[number] = name;
        }
    }
}

void HotkeyCenter::unregisterAll() {
    if (service_)
        for (const std::uint32_t number : refs_)
            service_->remove(number);
    refs_.clear();
    ids_.clear();
}

void HotkeyCenter::setSuspended(bool suspended) {
    suspended_ = suspended;
    if (suspended)
        unregisterAll();
    else
        registerTable(last_);
}

void HotkeyCenter::received(std::uint32_t number, bool released) {
    const auto it = ids_.find(number);
    if (it == ids_.end())
        return;
    const QString name = it->second;
    if (released) {
        if (releaseHandler)
            releaseHandler(name);
    } else if (handler) {
        handler(name);
    }
}

} // namespace velmora
