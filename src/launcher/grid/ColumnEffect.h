#pragma once

#include <QGraphicsEffect>

namespace velmora {

/// Scales (about its centre), fades and blurs a widget as one picture; does
/// nothing (the widget draws itself directly) while it is at rest and sharp.
/// The launcher column and the open-folder panel move with it.
class ColumnEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    using QGraphicsEffect::QGraphicsEffect;
    void setLook(double scale, double opacity, double blur = 0);
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    double blur() const { return blur_; }

protected:
    void draw(QPainter* painter) override;

private:
    double scale_ = 1;
    double opacity_ = 1;
    double blur_ = 0;
};

} // namespace velmora
