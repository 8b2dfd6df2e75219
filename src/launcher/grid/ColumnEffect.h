#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace velmora {

/// Scales (about its centre), fades and blurs a widget as one picture; does
/// nothing (the widget draws itself directly) while it is at rest and sharp.
/// The launcher column and the open-folder panel move with it.
class ColumnEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    /// The effect of `widget` (its parent), which the caller sets on it.
    explicit ColumnEffect(QWidget* widget);
    void setLook(double scale, double opacity, double blur = 0);
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    double blur() const { return blur_; }
    /// True while the widget scales or fades: each step of that repaints all
    /// of it, so what moves inside it needs no repaint of its own meanwhile.
    bool moving() const { return isEnabled() && (scale_ != 1 || opacity_ != 1); }

protected:
    void draw(QPainter* painter) override;

private:
    /// The widget drawn into `picture_`, which is kept from frame to frame
    /// while the widget moves (a fresh full-screen picture at every frame
    /// cost more in page faults than the drawing) and let go at rest.
    QPixmap& render(QPainter* painter, QPoint* offset);

    QPointer<QWidget> widget_;
    QPixmap picture_;
    double scale_ = 1;
    double opacity_ = 1;
    double blur_ = 0;
};

} // namespace velmora
