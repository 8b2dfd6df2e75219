#pragma once

#include "platform/GlobalHotkeys.h"
#include "platform/Platform.h"
#include "support/RecordingSurfaces.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace velmora::test {

/// Hot keys that accept every combination. Each new table the app registers
/// is noted in the surfaces' calls as "registerHotkeys" when its first key arrives (an
/// add after anything but an add: a registration removes the keys of the one
/// before), so a test sees how often the keys were registered and in which
/// order with other calls.
class RecordingGlobalHotkeys : public GlobalHotkeys {
public:
    explicit RecordingGlobalHotkeys(std::shared_ptr<RecordingSurfaces> journal)
        : journal_(std::move(journal)) {}

    /// The registered combinations (key code, modifiers) by number.
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> keys;

    void setReceiver(Receiver) override {}
    bool add(std::uint32_t number, std::uint32_t keyCode, std::uint32_t modifiers) override {
        if (!adding_)
            journal_->calls << QStringLiteral("registerHotkeys");
        adding_ = true;
        keys[number] = {keyCode, modifiers};
        return true;
    }
    void remove(std::uint32_t number) override {
        adding_ = false;
        keys.erase(number);
    }

private:
    /// Kept alive: the hot-key center may outlive the test's scope.
    std::shared_ptr<RecordingSurfaces> journal_;
    bool adding_ = false;
};

/// Stand-ins for what the model drives, installed for the scope: surfaces
/// that record the launcher, trigger, tray and window calls, and hot keys that
/// note each registration in the same list, so `calls()` gives them in the
/// order the model made them.
struct RecordingServices {
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    std::shared_ptr<RecordingGlobalHotkeys> hotkeys =
        std::make_shared<RecordingGlobalHotkeys>(surfaces);
    SurfacesScope surfacesScope{surfaces};
    PlatformScope<GlobalHotkeys> hotkeysScope{hotkeys};

    const QStringList& calls() const { return surfaces->calls; }
    /// Forgets the calls and the window requests made so far.
    void clear() {
        surfaces->calls.clear();
        surfaces->windows.clear();
    }
};

} // namespace velmora::test
