#pragma once

#include "core/base/Shared.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class QTimer;
class QWidget;

namespace velmora {

class VoiceHUDView;

/// The heads-up panel of voice commands: a card near the top of the screen
/// under the pointer, on every virtual desktop, that never takes the focus
/// or a click. Its content is a `VoiceHUDView`. The panel is made at the
/// first showing and kept; without a compositor it is an opaque card cut to
/// its rounded shape. Shown and hidden by the app's surfaces
/// (`Surfaces::showVoicePanel`), which `VoiceCommander` asks. A mode without
/// windows installs a stand-in that shows nothing (`Shared<VoiceHUD>`). Main
/// thread only.
class VoiceHUD : public QObject {
    Q_OBJECT
public:
    static VoiceHUD& shared();
    ~VoiceHUD() override;

    /// Cancels a pending hide and shows the panel on the pointer's screen,
    /// placed anew.
    virtual void show();
    /// Hides the panel after `seconds`, replacing a hide still pending.
    void hide(double afterSeconds);

    /// The panel; null before the first showing.
    QWidget* panel() const { return panel_; }
    VoiceHUDView* view() const { return view_; }
    /// The pending hide (single-shot).
    QTimer& hideTimer() const { return *hideWork_; }

    /// The panel's frame on a display whose visible frame is `visibleFrame`
    /// (both bottom-left coordinates): 360 x 72, centred, its top 24 points
    /// below the top of the visible frame.
    static QRectF frame(const QRectF& visibleFrame);

protected:
    VoiceHUD();

private:
    friend class Shared<VoiceHUD>;
    void makePanel(bool translucent);
    void fitShape();

    QPointer<QWidget> panel_;
    VoiceHUDView* view_ = nullptr;
    bool translucent_ = true;
    QTimer* hideWork_;
};

} // namespace velmora
