#pragma once

#include "settings/SettingsForm.h"

namespace velmora {

/// The Opening tab: how the launcher is summoned (hot key, launcher key,
/// hot corner, pinch, shake, voice) and where and how it opens.
class OpeningTab : public SettingsForm {
    Q_OBJECT
public:
    explicit OpeningTab(AppModel& model, QWidget* parent = nullptr);

    /// The shortcut the "Open or close velmora" recorder restores when it
    /// is cleared: Option-Space (Alt+Space here).
    static Shortcut defaultToggleShortcut();
    /// The one the "Hold to talk" recorder restores: Control-Option-K.
    static Shortcut defaultVoiceShortcut();
    /// The icon sizes the compact grid's slider offers: 40 to 108 in steps
    /// of 4, and 110.
    static QList<double> compactIconStops();
};

} // namespace velmora
