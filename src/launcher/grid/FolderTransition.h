#pragma once

#include "ui/Animator.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace velmora {

class ColumnEffect;

/// How the open-folder panel comes and goes: it enters scaling up from 0.6
/// about its centre while fading in, and leaves scaling down to 0.85 while
/// fading out, each along the spring it is given (response 0.38 s, damping
/// 0.85 when the open folder changes; 0.32 s when a click on the background
/// closes it).
///
/// The panel's own visibility changes at once, whatever the motion does: it
/// leaves as a picture taken the moment it goes, drawn by a stand-in above
/// it that takes no input, so the panel is hidden (and what it had to save
/// on hiding is saved) before its exit is seen.
class FolderTransition : public QObject {
    Q_OBJECT
public:
    static constexpr Spring kSpring{0.38, 0.85};
    static constexpr Spring kBackgroundSpring{0.32, 0.85};
    static constexpr double kEnterScale = 0.6;
    static constexpr double kLeaveScale = 0.85;

    explicit FolderTransition(QWidget* panel);

    /// The panel was just shown.
    void enter(Spring spring = kSpring);
    /// The panel, still shown, is about to be hidden.
    void leave(Spring spring = kSpring);
    /// Jumps to the end of the motion under way.
    void finish();

    bool entering() const { return running() && !leaving_; }
    bool leaving() const { return running() && leaving_; }
    /// The panel's (or, while leaving, its picture's) scale and opacity now.
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    /// The stand-in that draws the leaving panel.
    QWidget* stand() const;

private:
    class Stand;
    bool running() const { return animation_.state() == QAbstractAnimation::Running; }
    void start(Spring spring, bool leaving);
    void step(double progress);

    QPointer<QWidget> panel_;
    ColumnEffect* effect_;
    Stand* stand_;
    QVariantAnimation animation_;
    Spring spring_ = kSpring;
    bool leaving_ = false;
    double fromScale_ = 1, fromOpacity_ = 1;
    double scale_ = 1, opacity_ = 1;
};

} // namespace velmora
