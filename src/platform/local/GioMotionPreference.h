#pragma once

#include "core/base/Observers.h"
#include "platform/MotionPreference.h"

using GSettings = struct _GSettings;

namespace velmora {

/// Reduce motion from the desktop interface settings: the key
/// "enable-animations" of "org.gnome.desktop.interface" turned off. Where
/// that schema or key is not installed, motion is never reduced. Changes
/// arrive through the GLib main loop, which Qt's event loop runs here.
class GioMotionPreference : public MotionPreference {
public:
    GioMotionPreference();
    ~GioMotionPreference() override;
    GioMotionPreference(const GioMotionPreference&) = delete;
    GioMotionPreference& operator=(const GioMotionPreference&) = delete;

    bool reduceMotion() const override { return reduce_; }
    int observeMotion(std::function<void()> changed) override;
    void removeMotionObserver(int token) override;

private:
    static void onChanged(GSettings* settings, const char* key, void* self);
    void reread();

    GSettings* settings_ = nullptr;
    unsigned long handler_ = 0;
    bool reduce_ = false;
    Observers<void()> observers_;
};

} // namespace velmora
