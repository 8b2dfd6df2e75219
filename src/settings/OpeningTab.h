#pragma once

#include "settings/SettingsForm.h"

class QPushButton;

namespace velmora {

/// The Opening tab: how the launcher is summoned (hot key, launcher key,
/// hot corner, pinch, shake, voice) and where and how it opens.
class OpeningTab : public SettingsForm {
    Q_OBJECT
public:
    explicit OpeningTab(Settings& settings, QWidget* parent = nullptr);

    /// The shortcut the "Open or close velmora" recorder restores when it
    /// is cleared: Option-Space (Alt+Space here).
    static Shortcut defaultToggleShortcut();
    /// The one the "Hold to talk" recorder restores: Control-Option-K.
    static Shortcut defaultVoiceShortcut();
    /// The icon sizes the compact grid's slider offers: 40 to 108 in steps
    /// of 4, and 110.
    static QList<double> compactIconStops();

    /// What the voice status row says of a finished check: ready, or what
    /// is missing and what to do about it.
    static QString voiceStatusText(bool microphone, bool speech);

private:
    /// Checks the microphone and the speech model again (off the main
    /// thread) and shows the answer in the status row; an answer of an
    /// older check is dropped.
    void checkVoice();

    QWidget* voiceStatus_ = nullptr;
    QPushButton* voiceSettings_ = nullptr;
    QPushButton* voiceRecheck_ = nullptr;
    quint64 voiceCheck_ = 0;
};

} // namespace velmora
